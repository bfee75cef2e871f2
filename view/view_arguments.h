// VIEW's command line: the files to show and what to do first.
//
//   view [+N | +/TEXT | +] [--] [FILE]...
//
// "+N" starts at line N (a line number as the go-to question reads it:
// decimal, or "$" and hexadecimal digits), "+/TEXT" at the first line that
// holds TEXT (at most 30 characters, UTF-8 letters read as the keyboard
// gives them), "+" at the end; the last of them counts, for the first file
// shown. "--" ends the options wherever it stands: every argument after it
// is a file, so `view -- +5` shows the file "+5". An argument starting with
// "-" (but "-" itself, and --help or --version after the first argument)
// or a "+" that is none of the three forms is refused.
#pragma once

#include <string>
#include <vector>

#include "toolkit/host/pstring.h"
#include "view/start_command.h"

struct ViewArguments {
  std::vector<PString> files;
  StartCommand start;
  // The first argument refused; empty when there is none.
  std::string refused;
};

// argv as the program got it (argv[0] first).
ViewArguments ReadViewArguments(int argc, const char* const* argv);
