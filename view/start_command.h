// What VIEW does first in the window of the first file it shows, as its
// command line asks: "+N" the line N, "+/text" the first line that holds
// the text (a search from the top with the search options of the run), "+"
// the end of the file.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

struct StartCommand {
  enum class Kind : std::uint8_t { None, Line, Text, End };
  Kind kind = Kind::None;
  std::int64_t line = 0;
  PString text;
};
