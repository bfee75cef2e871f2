// The command line as Linux programs take it: --help and --version as the
// first argument are answered on standard output; "--" as the first
// argument ends the options and is taken away, so `view -- --help` opens the
// file named "--help". Any other argument that starts with "-" before a
// "--" (but "-" itself and --help or --version further on) is an option the
// programs do not know: it is refused with its name and the usage on
// standard error, before anything is created or opened. Every other
// argument keeps the meaning the program gives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The version of all three programs.
inline constexpr char SuiteVersion[] = "1.00";

// What --help and --version print for a program.
struct ProgramAbout {
  const char* name;   // the command: also the start of its lines on standard error
  const char* usage;  // the text of --help
};

enum class StandardOption : std::uint8_t { None, Help, Version };

class CommandLine {
 public:
  CommandLine(int argc, char** argv);

  StandardOption Option() const { return option_; }
  // The first argument that is an unknown option (IsUnknownOption) before
  // any "--"; empty when there is none.
  const std::string& UnknownOption() const { return unknown_; }
  // The arguments for the program, in argc and argv form (argv[0] first,
  // a null pointer after the last).
  int Count() const { return static_cast<int>(args_.size()) - 1; }
  char** Arguments() { return args_.data(); }

 private:
  StandardOption option_ = StandardOption::None;
  std::vector<char*> args_;
  std::string unknown_;
};

// An argument that looks like an option but is none of the programs': it
// starts with "-" and is not "-", "--", "--help" or "--version".
bool IsUnknownOption(std::string_view argument);

// The exit code of a usage error, as Linux commands give it.
inline constexpr int UnknownOptionExit = 2;

// Refuses an unknown option: "program: unrecognized option 'x'", then
// "program: usage: " and each line of the usage's synopsis, on standard
// error.
// Returns code, the program's exit code for it.
int RefuseUnknownOption(const ProgramAbout& about, std::string_view option, int code);

// "view 1.00" and a line end.
std::string VersionLine(const ProgramAbout& about);

// Prints the usage (Help) or the version line (Version) on standard output.
// The exit code: 0, or 1 with a line on standard error when standard output
// could not take it.
int AnswerStandardOption(const ProgramAbout& about, StandardOption option);
