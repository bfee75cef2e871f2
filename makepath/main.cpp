// MAKEPATH: answers --help and --version, refuses an option it does not know
// (exit code 2, nothing created), else creates the path it is given.
#include "lib/command_line.h"
#include "makepath/make_path.h"

int main(int argc, char** argv) {
  CommandLine args(argc, argv);
  if (args.Option() != StandardOption::None)
    return AnswerStandardOption(MakePathAbout, args.Option());
  if (!args.UnknownOption().empty())
    return RefuseUnknownOption(MakePathAbout, args.UnknownOption(), UnknownOptionExit);
  return MakePathMain(args.Count(), args.Arguments());
}
