// VIEW's main program: start-up, the file loop and the exit screen.
#pragma once

#include "lib/command_line.h"

// The name, the usage (--help) and so the version line of VIEW.
extern const ProgramAbout ViewAbout;

// The version line of the closing line; it begins with "Ver 1.00".
extern const char* const VersionText;

// Runs VIEW on the screen that is set up (the real console or a test's
// virtual screen): `view [file]`. Only the first argument is looked at, used
// exactly as typed. Returns the exit code, always 0.
int ViewMain(int argc, char** argv);
