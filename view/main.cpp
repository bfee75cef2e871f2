// VIEW on the terminal: answers --help and --version, refuses an option it
// does not know (exit code 2, before the terminal is taken), takes the
// console, runs VIEW and gives the terminal back. When standard output is
// not a terminal, the inputs are copied there unchanged instead, as a
// pager's are (standard input when no file is named and it is no terminal).
// Otherwise standard input that is no terminal is shown when no file is
// named (and wherever "-" is): it is spooled from the start, before the
// terminal is taken, so that a temporary directory that cannot be written is
// one line on standard error and exit code 1.
// Without a terminal and without anything to copy it says so on standard
// error and ends with exit code 1. A window that did not fit the terminal, where not even the box
// saying so did, and each named file that could not be shown leave their
// lines on standard error once the terminal is back.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "lib/command_line.h"
#include "lib/too_small.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/standard_input.h"
#include "toolkit/host/standard_streams.h"
#include "toolkit/terminal/console.h"
#include "view/output_copy.h"
#include "view/view_arguments.h"
#include "view/view_main.h"

int main(int argc, char** argv) {
  CommandLine args(argc, argv);
  if (args.Option() != StandardOption::None) return AnswerStandardOption(ViewAbout, args.Option());
  ViewArguments view = ReadViewArguments(argc, argv);
  if (!view.refused.empty()) return RefuseUnknownOption(ViewAbout, view.refused, UnknownOptionExit);
  if (!StandardOutputIsTerminal() && (!view.files.empty() || !StandardInputIsTerminal())) {
    std::vector<std::string> errorLines;
    const int code = CopyInputsToOutput(view.files, errorLines);
    for (const std::string& line : errorLines) WriteErrorLine(ViewAbout.name, line);
    return code;
  }
  // Standard input that is not the keyboard is shown when no file is named.
  if (view.files.empty() && !StandardInputIsTerminal()) view.files.emplace_back(StandardInputName);
  // A terminal gives the keys: as "-" it is no input to show (ShowSpooled
  // says so for it).
  SpooledInput standardInput;
  if (std::find(view.files.begin(), view.files.end(), StandardInputName) != view.files.end() &&
      !StandardInputIsTerminal()) {
    int err = 0;
    const int input = TakeStandardInput(err);
    if (input < 0 || !standardInput.Start(input)) {
      WriteErrorLine(ViewAbout.name, "cannot spool the input in " + standardInput.Directory() +
                                         ": " +
                                         ErrnoText(input < 0 ? err : standardInput.StartError()));
      return 1;
    }
  }
  std::string message;
  if (!StartConsole(message)) {
    WriteErrorLine(ViewAbout.name, message);
    return 1;
  }
  int code = 1;
  std::vector<std::string> errorLines;
  try {
    code = ViewMain(view, errorLines, standardInput.IsOpen() ? &standardInput : nullptr);
  } catch (const std::exception& e) {
    EndConsole();
    WriteErrorLine(ViewAbout.name, e.what());
    return 1;
  }
  EndConsole();
  const std::string notice = TakeTooSmallNotice();
  if (!notice.empty()) WriteErrorLine(ViewAbout.name, notice);
  for (const std::string& line : errorLines) WriteErrorLine(ViewAbout.name, line);
  return code;
}
