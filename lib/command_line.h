// The command line as Linux programs take it: --help and --version as the
// first argument are answered on standard output; "--" as the first
// argument ends the options and is taken away, so `view -- --help` opens the
// file named "--help". Every other argument keeps the meaning the program
// gives it.
#pragma once

#include <cstdint>
#include <string>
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
  // The arguments for the program, in argc and argv form (argv[0] first,
  // a null pointer after the last).
  int Count() const { return static_cast<int>(args_.size()) - 1; }
  char** Arguments() { return args_.data(); }

 private:
  StandardOption option_ = StandardOption::None;
  std::vector<char*> args_;
};

// "view 1.00" and a line end.
std::string VersionLine(const ProgramAbout& about);

// Prints the usage (Help) or the version line (Version) on standard output.
// The exit code: 0, or 1 with a line on standard error when standard output
// could not take it.
int AnswerStandardOption(const ProgramAbout& about, StandardOption option);
