#include "view/view_arguments.h"

#include <string_view>

#include "browser/browser.h"
#include "lib/command_line.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/text.h"

namespace {

// "+", "+/text" or "+N"; false for any other "+" argument.
bool ReadStart(std::string_view arg, StartCommand& start) {
  arg.remove_prefix(1);
  if (arg.empty()) {
    start = {StartCommand::Kind::End, 0, {}};
    return true;
  }
  if (arg.front() == '/') {
    // The text as the search dialog takes it: UTF-8 (bytes that are not
    // read as CP437).
    arg.remove_prefix(1);
    const PString text = CutSearchText(arg);
    if (text.empty()) return false;
    start = {StartCommand::Kind::Text, 0, text};
    return true;
  }
  // Digits or "$" straight after the "+": no blanks, no sign.
  const bool number = arg.front() == '$' || (arg.front() >= '0' && arg.front() <= '9');
  std::int64_t line = 0;
  if (!number || arg.back() == ' ' || !TextToLong64(arg, line) || line < 1) return false;
  start = {StartCommand::Kind::Line, line, {}};
  return true;
}

}  // namespace

ViewArguments ReadViewArguments(int argc, const char* const* argv) {
  ViewArguments a;
  bool options = true;
  for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && IsUnknownOption(arg)) {
      a.refused = arg;
      return a;
    } else if (options && !arg.empty() && arg.front() == '+') {
      if (!ReadStart(arg, a.start)) {
        a.refused = arg;
        return a;
      }
    } else {
      a.files.emplace_back(arg);
    }
  }
  return a;
}
