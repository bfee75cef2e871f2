/*
 * Checks how a command line is split into files, a start command and a refused argument. Read
 * turns the words of a table row into an argv and hands it to ReadViewArguments; one table holds
 * lines that are accepted, the other lines that end in a refusal. No screen or file is touched, so
 * the names in the rows need not exist.
 */
#include "view/view_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ViewArguments Read(std::vector<std::string> words) {
  words.insert(words.begin(), "view");
  std::vector<char*> argv;
  // The pointers are taken only after the insert above, which may move the strings; words must not
  // change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null is not counted in argc, which comes from words.
  argv.push_back(nullptr);
  return ReadViewArguments(static_cast<int>(words.size()), argv.data());
}

using Kind = StartCommand::Kind;

TEST(ViewArguments, FilesAndWhatToDoFirst) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> files;
    Kind kind;
    // 64 bits wide, as the row with 3000000000 is past the 32-bit limit of 2147483647.
    std::int64_t line;
    std::string text;
  } cases[] = {
      {{}, {}, Kind::None, 0, ""},
      {{"a.txt"}, {"a.txt"}, Kind::None, 0, ""},
      {{"a.log", "b.log", "c.log"}, {"a.log", "b.log", "c.log"}, Kind::None, 0, ""},
      {{"+5", "a.txt"}, {"a.txt"}, Kind::Line, 5, ""},
      {{"+$10", "a.txt"}, {"a.txt"}, Kind::Line, 16, ""},
      {{"+3000000000", "a.txt"}, {"a.txt"}, Kind::Line, 3000000000LL, ""},
      {{"a.txt", "+7"}, {"a.txt"}, Kind::Line, 7, ""},
      {{"+/needle", "a.txt"}, {"a.txt"}, Kind::Text, 0, "needle"},
      {{"+/two words"}, {}, Kind::Text, 0, "two words"},
      {{"+/M\xC3\xBCller"}, {}, Kind::Text, 0, "M\xC3\xBCller"},  // UTF-8 as typed
      {{"+/\xE6\x97\xA5"}, {}, Kind::Text, 0, "\xE6\x97\xA5"},    // nothing CP437 has
      {{"+/" + std::string(40, 'x')}, {}, Kind::Text, 0, std::string(30, 'x')},
      {{"+", "a.txt"}, {"a.txt"}, Kind::End, 0, ""},
      {{"+5", "+", "a.txt"}, {"a.txt"}, Kind::End, 0, ""},  // the last counts
      // "--" ends the options wherever it stands.
      {{"--", "+5", "-x"}, {"+5", "-x"}, Kind::None, 0, ""},
      {{"+5", "--", "+6"}, {"+6"}, Kind::Line, 5, ""},
      {{"a", "--", "--"}, {"a", "--"}, Kind::None, 0, ""},
      // Names that only look like options.
      {{"-"}, {"-"}, Kind::None, 0, ""},
      {{"./-x", "x+5"}, {"./-x", "x+5"}, Kind::None, 0, ""},
      {{"a", "--help", "--version"}, {"a", "--help", "--version"}, Kind::None, 0, ""},
  };
  for (const auto& c : cases) {
    const ViewArguments a = Read(c.args);
    // The row without arguments has no front() to name it by.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    EXPECT_EQ(a.refused, "");
    EXPECT_EQ(std::vector<std::string>(a.files.begin(), a.files.end()), c.files);
    EXPECT_EQ(a.start.kind, c.kind);
    EXPECT_EQ(a.start.line, c.line);
    EXPECT_EQ(a.start.text, c.text);
  }
}

TEST(ViewArguments, TheFirstArgumentRefused) {
  const struct {
    std::vector<std::string> args;
    // Reading stops at the first refusal: "a", "-x", "-y" gives "-x", and "-y" is not looked at.
    std::string refused;
  } cases[] = {
      {{"--bogus"}, "--bogus"}, {{"-h"}, "-h"},   {{"a", "-x", "-y"}, "-x"}, {{"+0", "a"}, "+0"},
      {{"+-5"}, "+-5"},         {{"+ 5"}, "+ 5"}, {{"+5 "}, "+5 "},          {{"+12a"}, "+12a"},
      {{"+/"}, "+/"},           {{"+x"}, "+x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    EXPECT_EQ(Read(c.args).refused, c.refused);
  }
}

}  // namespace
