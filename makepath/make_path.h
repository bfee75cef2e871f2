// MAKEPATH: creates a directory path level by level, silently.
#pragma once

#include "lib/command_line.h"
#include "toolkit/host/pstring.h"

// The name, the usage (--help) and so the version line of MAKEPATH.
extern const ProgramAbout MakePathAbout;

// Creates the missing levels of path, from the top down, and leaves the
// existing ones alone; the current directory is the same afterwards. True
// when every level exists or was created.
bool CreatePathLevels(const PString& path);

// The program: exactly one argument, the path; otherwise nothing happens.
// Always 0.
int MakePathMain(int argc, const char* const* argv);
