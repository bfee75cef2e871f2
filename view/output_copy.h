// VIEW when its standard output is not a terminal (`view file | cat`,
// `cmd | view > out`, `PAGER=view` in a script): the inputs go there
// unchanged, one after the other, as a pager's do, and nothing is drawn.
#pragma once

#include <string>
#include <vector>

#include "toolkit/host/pstring.h"

// The name that stands for standard input on the command line.
inline constexpr const char* StandardInputName = "-";

// Copies each named input ("-": standard input) to output, in order;
// without names, standard input. An input that cannot be read gives its
// line for standard error ("cannot open x.txt: No such file or directory")
// and the next is copied; an output that fails gives its line and ends the
// copy, and one whose reader has left (a broken pipe) ends it quietly.
// The exit code: 1 when a line was given, else 0.
int CopyInputsToOutput(const std::vector<PString>& files, std::vector<std::string>& errorLines,
                       int output = 1);
