// An input copied to an output unchanged, byte for byte, as a pager does
// when its standard output is not a terminal (`view file | cat`,
// `cmd | view > out`, `PAGER=view` in a script).
#pragma once

#include <string>

// Standard input's handle, for the name "-".
inline constexpr int StandardInputHandle = 0;

// Opens name read-only to copy it (a FIFO waits for its writer, as a reader
// of one expects). The handle, or -1 with err set to the errno.
int OpenInputToCopy(const std::string& name, int& err);
void CloseInputToCopy(int handle);

struct CopyOutcome {
  int readError = 0;   // the errno that stopped reading the input (EISDIR: a directory)
  int writeError = 0;  // the errno that stopped writing the output (EPIPE: the reader left)
  bool Ok() const { return readError == 0 && writeError == 0; }
};

// Copies everything the input on handle gives, up to its end, to the
// output handle (standard output by default).
CopyOutcome CopyInput(int handle, int output = 1);
