// VIEW's main program: start-up, the file loop and the exit screen.
#pragma once

#include <string>
#include <vector>

#include "lib/command_line.h"
#include "view/view_arguments.h"

class SpooledInput;

// The name, the usage (--help) and so the version line of VIEW.
extern const ProgramAbout ViewAbout;

// The version line of the closing line; it begins with "Ver 1.00".
extern const char* const VersionText;

// Runs VIEW on the screen that is set up (the real console or a test's
// virtual screen) with its command line read (view_arguments.h); names are
// used exactly as typed. errorLines gets one line for each named file that
// could not be shown ("cannot open x.txt: Permission denied"), for standard
// error once the terminal is given back. Returns the exit code: 1 when such
// a file was not followed by one that was shown, else 0.
// standardInput: the spool of standard input, shown for the name "-"
// (null: "-" is no file).
int ViewMain(const ViewArguments& args, std::vector<std::string>& errorLines,
             SpooledInput* standardInput = nullptr);
// The same from argv as the program got it; an argument refused gives 2 at
// once, before anything is drawn.
int ViewMain(int argc, char** argv);
