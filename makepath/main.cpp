// MAKEPATH: answers --help and --version, else creates the path it is given.
#include "lib/command_line.h"
#include "makepath/make_path.h"

int main(int argc, char** argv) {
  CommandLine args(argc, argv);
  if (args.Option() != StandardOption::None)
    return AnswerStandardOption(MakePathAbout, args.Option());
  return MakePathMain(args.Count(), args.Arguments());
}
