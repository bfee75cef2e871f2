/*
 * Feeds made-up argument lists to CommandLine and compares the option, the remaining arguments and
 * the unknown option it reports, then checks the texts and exit codes of the functions that answer
 * or refuse an option. The parsing tests are tables: each row is turned into an argv array that
 * points into a local vector of strings. The output tests put CapturedStream objects on stdout and
 * stderr before the call, so that what goes to each stream is compared separately.
 */
#include "lib/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "toolkit/host/testing/captured_stream.h"

namespace {

// The program's arguments after CommandLine, argv[0] left out.
std::vector<std::string> Rest(CommandLine& line) {
  // Reads through the argc and argv form, as a program would, and also checks the null pointer
  // that must follow the last argument.
  std::vector<std::string> rest;
  for (int i = 1; i < line.Count(); ++i) rest.emplace_back(line.Arguments()[i]);
  EXPECT_EQ(line.Arguments()[line.Count()], nullptr);
  return rest;
}

// The option and the argument list are independent: "--help" is reported and still stays in the
// list, while only a leading "--" is removed.
TEST(CommandLine, OnlyTheFirstArgumentCanBeAnOption) {
  const struct {
    std::vector<std::string> args;  // after the program's name
    StandardOption option;
    std::vector<std::string> rest;
  } cases[] = {
      {{}, StandardOption::None, {}},
      {{"file.txt"}, StandardOption::None, {"file.txt"}},
      {{"--help"}, StandardOption::Help, {"--help"}},
      {{"--version"}, StandardOption::Version, {"--version"}},
      {{"--help", "more"}, StandardOption::Help, {"--help", "more"}},
      {{"--", "--help"}, StandardOption::None, {"--help"}},
      {{"--", "--version", "x"}, StandardOption::None, {"--version", "x"}},
      {{"--"}, StandardOption::None, {}},
      {{"--", "--"}, StandardOption::None, {"--"}},
      {{"file", "--help"}, StandardOption::None, {"file", "--help"}},
      {{"file", "--", "x"}, StandardOption::None, {"file", "--", "x"}},
      {{"-h"}, StandardOption::None, {"-h"}},
      {{"--helpx"}, StandardOption::None, {"--helpx"}},
      {{"--HELP"}, StandardOption::None, {"--HELP"}},
      {{"./--help"}, StandardOption::None, {"./--help"}},
      {{""}, StandardOption::None, {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.args;
    // The name goes in before any pointer is taken, because inserting moves the strings and would
    // leave earlier data() pointers dangling. CommandLine keeps these pointers, so words must
    // outlive line.
    words.insert(words.begin(), "view");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    CommandLine line(static_cast<int>(words.size()), argv.data());
    SCOPED_TRACE(words.size() > 1 ? words[1] : "(none)");
    EXPECT_EQ(line.Option(), c.option);
    EXPECT_STREQ(line.Arguments()[0], "view");
    // Count includes argv[0]: for "--", "--help" argc is 3, the "--" is dropped, and Count is 2
    // with one argument left.
    EXPECT_EQ(line.Count(), static_cast<int>(c.rest.size()) + 1);
    EXPECT_EQ(Rest(line), c.rest);
  }
}

// An unknown option: an argument starting with "-" before any "--", but
// "-", "--", --help and --version; a first "--" makes every argument a name.
TEST(CommandLine, UnknownOptions) {
  const struct {
    std::vector<std::string> args;
    std::string unknown;
  } cases[] = {
      {{}, ""},
      {{"file.txt"}, ""},
      {{"--bogus"}, "--bogus"},
      {{"-h"}, "-h"},
      {{"--helpx"}, "--helpx"},
      {{"--HELP"}, "--HELP"},
      {{"a", "-x", "-y"}, "-x"},
      {{"-"}, ""},
      {{"a", "-", "b"}, ""},
      {{"--help", "-x"}, "-x"},
      {{"a", "--help"}, ""},
      {{"a", "--version"}, ""},
      {{"--", "-x"}, ""},
      {{"a", "--", "-x"}, ""},
      {{"./-x"}, ""},
      {{"+5"}, ""},
      {{""}, ""},
  };
  // The scan stops at the first hit, so "a", "-x", "-y" gives "-x"; it passes over a leading
  // "--help", so "--help", "-x" gives "-x" too.
  for (const auto& c : cases) {
    std::vector<std::string> words = c.args;
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const CommandLine line(static_cast<int>(words.size()), argv.data());
    SCOPED_TRACE(words.size() > 1 ? words[1] : "(none)");
    EXPECT_EQ(line.UnknownOption(), c.unknown);
  }
}

TEST(CommandLine, AnUnknownOptionIsRefusedWithItsNameAndTheUsage) {
  // The third line of the usage does not begin with seven spaces and the program's name, so it
  // ends the synopsis and must not appear in the error output.
  const ProgramAbout about{"makepath",
                           "Usage: makepath [--] PATH\n       makepath --help\nCreates it.\n"};
  CapturedStream out(stdout);
  CapturedStream err(stderr);
  EXPECT_EQ(RefuseUnknownOption(about,
                                "--bo\x1b"
                                "gus",
                                2),
            2);
  EXPECT_EQ(out.Text(), "");
  // The escape byte 0x1B must come out as the four visible characters \033, its octal value, so
  // that an argument cannot send control sequences to the terminal.
  EXPECT_EQ(err.Text(),
            "makepath: unrecognized option '--bo\\033gus'\n"
            "makepath: usage: makepath [--] PATH\n"
            "makepath: usage: makepath --help\n");
}

// With argc 0 the list holds just the closing null pointer, so Count is 1 - 1 = 0 and
// Arguments()[0] can still be read.
TEST(CommandLine, NoArgumentsAtAll) {
  CommandLine line(0, nullptr);
  EXPECT_EQ(line.Option(), StandardOption::None);
  EXPECT_EQ(line.Count(), 0);
  EXPECT_EQ(line.Arguments()[0], nullptr);
}

const ProgramAbout Example{"view", "Usage: view [file]\n"};

TEST(AnswerStandardOption, PrintsTheUsageOrTheVersionLineAndEndsWithZero) {
  const struct {
    StandardOption option;
    const char* printed;
  } cases[] = {
      {StandardOption::Help, "Usage: view [file]\n"},
      {StandardOption::Version, "view 1.00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    CapturedStream out(stdout);
    CapturedStream err(stderr);
    EXPECT_EQ(AnswerStandardOption(Example, c.option), 0);
    EXPECT_EQ(out.Text(), c.printed);
    EXPECT_EQ(err.Text(), "");
  }
}

TEST(AnswerStandardOption, AFullStandardOutputIsAFailureWithItsReason) {
  // Writes to /dev/full fail with ENOSPC, which gives a real write error; a host without the
  // device skips the test.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  CapturedStream out(stdout, "/dev/full");
  CapturedStream err(stderr);
  EXPECT_EQ(AnswerStandardOption(Example, StandardOption::Help), 1);
  EXPECT_EQ(err.Text(), "view: cannot write to standard output: No space left on device\n");
}

}  // namespace
