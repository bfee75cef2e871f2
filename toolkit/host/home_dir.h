// The user's home directory: the second of the "drives" that the directory
// lists offer on a host without drive letters (the first is "/").
#pragma once

#include <string>

// $HOME when it names an existing directory by an absolute path, else the
// home directory of the user's password entry when that exists; without a
// trailing "/" (the root stays "/"). Empty when there is none.
std::string HomeDirectory();
