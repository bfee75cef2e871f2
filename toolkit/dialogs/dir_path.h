// The paths and names of the directory lists: tidying a directory, its last
// level, the root a drive entry stands for, and comparing names without
// regard to case.
//
// Paths are tidied lexically, not through the file system: going into a
// linked directory and back up with ".." returns to where the user came
// from, as the shell's "cd .." does.
#pragma once

#include "toolkit/host/pstring.h"

// An absolute directory with one trailing "/": a relative one is taken
// against the current directory ("/" when that cannot be read), doubled
// "/", "." and ".." are resolved (".." at the root stays there).
PString TidyDirectory(const PString& dir);

// The last level of a tidied directory ("" for "/").
PString LastLevel(const PString& dir);

// The root directory a drive entry stands for, tidied: the home directory
// for "~" when there is one, else "/".
PString DriveRoot(const PString& drive);

// <0, 0, >0: names without regard to case (the toolkit's case table), then
// byte by byte, so that names differing only in case still have one order.
int CompareNames(const PString& a, const PString& b);

// name begins with prefix, without regard to case.
bool NameStartsWith(const PString& name, const PString& prefix);
