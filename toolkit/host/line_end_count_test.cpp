#include "toolkit/host/line_end_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace {

CountedLineEnds Count(const std::string& bytes) {
  CountedLineEnds counted;
  CountLineEnds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), counted);
  return counted;
}

}  // namespace

// Every byte value around LF and CR (0x8A and 0x8D are no line ends here),
// runs longer than a lane holds, and lengths that end inside a block.
TEST(CountLineEnds, CountsEachByteOnceInEveryLength) {
  std::mt19937 random(7);
  std::string bytes(70000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::fill(bytes.begin() + 1000, bytes.begin() + 21000, '\n');  // more hits than a lane holds
  for (const std::size_t n : {0u, 1u, 15u, 16u, 17u, 4095u, 4080u * 2 + 7, 70000u}) {
    const std::string part = bytes.substr(0, n);
    const CountedLineEnds counted = Count(part);
    EXPECT_EQ(counted.size, static_cast<std::int64_t>(n));
    EXPECT_EQ(counted.lf, std::count(part.begin(), part.end(), '\n')) << n;
    EXPECT_EQ(counted.cr, std::count(part.begin(), part.end(), '\r')) << n;
  }
}

// Pieces add up: a CR LF split between two pieces is one CR and one LF.
TEST(CountLineEnds, PiecesAddUp) {
  CountedLineEnds counted;
  EXPECT_EQ(counted.size, -1);
  const std::string first = "a\r\nb\r", second = "\nc\rd\n";
  CountLineEnds(reinterpret_cast<const std::uint8_t*>(first.data()), first.size(), counted);
  CountLineEnds(reinterpret_cast<const std::uint8_t*>(second.data()), second.size(), counted);
  EXPECT_EQ(counted.size, 10);
  EXPECT_EQ(counted.lf, 3);
  EXPECT_EQ(counted.cr, 3);
}
