// LAUNCHER on the terminal: answers --help and --version, refuses an option
// it does not know (with its error code 0, since a shell script reads 2 as
// the second entry; no terminal taken, nothing read), takes the console,
// runs the menu, gives the terminal back and ends with the exit code that
// the calling shell script branches on. A box that ended the run leaves its
// reason on standard error once the terminal is back. Without a terminal it
// says so on standard error and ends with 0, its error code; so does any
// failure that escapes the menu.
#include <exception>
#include <string>

#include "launcher/launcher.h"
#include "lib/command_line.h"
#include "toolkit/host/standard_streams.h"
#include "toolkit/terminal/console.h"

int main(int argc, char** argv) {
  CommandLine args(argc, argv);
  if (args.Option() != StandardOption::None)
    return AnswerStandardOption(LauncherAbout, args.Option());
  if (!args.UnknownOption().empty())
    return RefuseUnknownOption(LauncherAbout, args.UnknownOption(), 0);
  std::string failure;
  if (!StartConsole(failure)) {
    WriteErrorLine(LauncherAbout.name, failure);
    return 0;
  }
  int code = 0;
  try {
    code = LauncherMain(args.Count(), args.Arguments(), failure);
  } catch (const std::exception& e) {
    code = 0;
    failure = e.what();
  }
  EndConsole();
  if (!failure.empty()) WriteErrorLine(LauncherAbout.name, failure);
  return code;
}
