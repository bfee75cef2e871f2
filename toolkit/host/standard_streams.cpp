// Standard output and standard error.
//
// Design note: both go through stdio, as the closing line of the exit screen
// does, so that their order is kept. A line on standard error is written
// with one call, so it is not torn apart by another writer. A line shows
// every character of a file name that a terminal shows as a letter, and
// nothing a terminal would take as a command or that would turn the line
// around: the bytes of a C0 control, DEL, a C1 control (U+0080..U+009F,
// which some terminals take as CSI and the like), a bidirectional control
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), and every byte
// that is not part of a valid UTF-8 character (a raw 0x9B, an overlong form,
// a surrogate, a cut sequence) are written as backslash and three octal
// digits.
#include "toolkit/host/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/host/unicode_text.h"

namespace {

void AppendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + ((byte >> 6) & 7));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// A character a terminal takes as a command, or that turns the text around.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

int WriteStandardOutput(std::string_view text) {
  errno = 0;
  const std::size_t n = std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || n != text.size() || std::ferror(stdout)) {
    const int err = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return err;
  }
  return 0;
}

std::string ErrorLineText(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  for (std::size_t i = 0; i < message.size();) {
    const Utf8Char c = DecodeUtf8Char(message.substr(i));
    const std::size_t length = c.Valid() ? c.length : 1;
    const std::string_view bytes = message.substr(i, length);
    if (!c.Valid() || IsControl(c.cp)) {
      for (char byte : bytes) AppendOctal(line, static_cast<unsigned char>(byte));
    } else {
      line += bytes;
    }
    i += length;
  }
  line += '\n';
  return line;
}

void WriteErrorLine(std::string_view program, std::string_view message) {
  WriteStandardError(ErrorLineText(program, message));
}

std::string ErrnoText(int err) {
  return std::strerror(err);
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) != 0;
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

void WriteStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void EndProgram(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}
