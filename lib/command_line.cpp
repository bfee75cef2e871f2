// The standard options. Only the first argument is looked at for them, and
// only the exact words "--help", "--version" and "--". Every argument before
// a "--" is looked at for an option the programs do not know, as Linux
// programs refuse one ("-h" and "--helpx" are no names then; "./-h" and
// "-- -h" are); a "--" further on stays an argument of the program, but
// nothing after it is an option.
#include "lib/command_line.h"

#include <algorithm>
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
  if (first == 1) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
      const std::string_view a = argv[i];
      if (a == "--") break;
      if (IsUnknownOption(a)) {
        unknown_ = a;
        break;
      }
    }
  }
}

bool IsUnknownOption(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-' && argument != "--" &&
         argument != "--help" && argument != "--version";
}

int RefuseUnknownOption(const ProgramAbout& about, std::string_view option, int code) {
  WriteErrorLine(about.name, "unrecognized option '" + std::string(option) + "'");
  // The synopsis: "Usage: " and the lines below it that name the program.
  const std::string more = "       " + std::string(about.name) + " ";
  std::string_view usage = about.usage;
  for (bool first = true; !usage.empty(); first = false) {
    std::string_view line = usage.substr(0, usage.find('\n'));
    usage.remove_prefix(std::min(usage.size(), line.size() + 1));
    if (first && line.rfind("Usage: ", 0) == 0)
      line.remove_prefix(7);
    else if (!first && line.rfind(more, 0) == 0)
      line.remove_prefix(7);
    else
      break;
    WriteErrorLine(about.name, "usage: " + std::string(line));
  }
  return code;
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
