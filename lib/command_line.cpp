// The standard options. Only the first argument is looked at, and only the
// exact words "--help", "--version" and "--": a program's arguments were
// never options before, so "-h", "--helpx" or a "--" further on stay the
// file names they always were.
#include "lib/command_line.h"

#include <cstring>

#include "toolkit/host/standard_streams.h"

CommandLine::CommandLine(int argc, char** argv) {
  if (argc < 1 || argv == nullptr) {
    args_.push_back(nullptr);
    return;
  }
  int first = 1;
  if (argc >= 2 && argv[1] != nullptr) {
    if (std::strcmp(argv[1], "--help") == 0) option_ = StandardOption::Help;
    if (std::strcmp(argv[1], "--version") == 0) option_ = StandardOption::Version;
    if (std::strcmp(argv[1], "--") == 0) first = 2;
  }
  args_.push_back(argv[0]);
  for (int i = first; i < argc; ++i) args_.push_back(argv[i]);
  args_.push_back(nullptr);
}

std::string VersionLine(const ProgramAbout& about) {
  return std::string(about.name) + " " + SuiteVersion + "\n";
}

int AnswerStandardOption(const ProgramAbout& about, StandardOption option) {
  if (option == StandardOption::None) return 0;
  const std::string text = option == StandardOption::Help ? about.usage : VersionLine(about);
  const int err = WriteStandardOutput(text);
  if (err == 0) return 0;
  WriteErrorLine(about.name, "cannot write to standard output: " + ErrnoText(err));
  return 1;
}
