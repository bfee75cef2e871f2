// The line-end bytes of an input, counted once as its bytes pass on their
// way in (an input spooled as it arrives), so that the browser needs no walk
// of its own over them to number its lines: LF and CR, the end bytes of the
// two line-end rules, each counted apart, as the rule in force wants one of
// them.
#pragma once

#include <cstddef>
#include <cstdint>

struct CountedLineEnds {
  std::int64_t size = -1;  // the bytes counted, from the input's start; -1: no count
  std::int64_t lf = 0;     // 0x0A bytes among them
  std::int64_t cr = 0;     // 0x0D bytes among them
};

// Adds the bytes data[0..n) to counted: n to its size (from 0 when it held
// no count), their LF and CR bytes to its counts.
void CountLineEnds(const std::uint8_t* data, std::size_t n, CountedLineEnds& counted);
