// Why a file cannot be read, in the system's words, for the line a program
// writes on standard error when a file it needs fails it.
#pragma once

#include <string>

// The text of the errno that opening name for reading gives ("No such file
// or directory", "Permission denied"), "Is a directory" for a directory and
// "Not a regular file" for a device, a FIFO or a socket; empty when name
// opens as a regular file.
std::string ReadFailureText(const std::string& name);
