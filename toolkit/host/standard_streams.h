// The program's standard output and standard error: the plain lines it
// writes besides its screen (the usage, the version, the reason it ended),
// and the program's end. No code outside the host layer and the programs'
// main files writes to a standard stream or ends the process.
#pragma once

#include <string>
#include <string_view>

// Writes text to standard output and flushes it. 0, or the errno of the
// failed write (a full disk, a closed pipe).
int WriteStandardOutput(std::string_view text);

// The line "program: message\n". The bytes of control characters (C0, DEL,
// C1, the bidirectional controls) and every byte that is not part of a
// valid UTF-8 character, also those of a file name in the message, are
// shown as backslash and three octal digits, so that no byte reaches the
// terminal raw; UTF-8 letters stay as they are.
std::string ErrorLineText(std::string_view program, std::string_view message);
// Writes ErrorLineText to standard error in one piece.
void WriteErrorLine(std::string_view program, std::string_view message);

// The system's text for an errno value ("No such file or directory").
std::string ErrnoText(int err);

// Standard output is a terminal (which may be in raw mode: lines then end
// in CR LF).
bool StandardOutputIsTerminal();

// Standard input is a terminal (else VIEW shows it, or copies it).
bool StandardInputIsTerminal();

// Writes text to standard error as it is (an internal module's own report).
void WriteStandardError(std::string_view text);

// Ends the program with the exit code, after the standard streams are
// flushed.
[[noreturn]] void EndProgram(int code);
