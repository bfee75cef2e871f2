#include "browser/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Random bytes rich in CR, LF and their 7-bit aliases 0x8D and 0x8A.
std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n) {
  static const std::uint8_t pool[] = {0x0D, 0x0A, 0x8D, 0x8A, 'a', 'A', 0x00, 0xFF};
  std::vector<std::uint8_t> v(n);
  std::uniform_int_distribution<int> pick(0, 11);
  for (auto& b : v) {
    int k = pick(rng);
    // Of the twelve equally likely picks, 0 to 7 take a pool byte and 8 to 11 the low byte of a
    // fresh random number.
    b = k < 8 ? pool[k] : static_cast<std::uint8_t>(rng());
  }
  return v;
}

TEST(ByteScan, AgreesWithAPlainLoop) {
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = rng() % 300;
    const auto data = RandomBytes(rng, n);
    for (std::uint8_t mask : {std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      for (std::uint8_t value : {std::uint8_t{0x0D}, std::uint8_t{0x0A}, std::uint8_t{0x00}}) {
        // The positions are collected in ascending order, so front, back and hits[k] are the
        // expected answers of the three find routines.
        std::vector<std::size_t> hits;
        for (std::size_t i = 0; i < n; ++i)
          if ((data[i] & mask) == value) hits.push_back(i);
        const std::uint8_t* d = data.data();
        EXPECT_EQ(CountMaskedByte(d, n, mask, value), hits.size());
        EXPECT_EQ(FindMaskedByte(d, n, mask, value), hits.empty() ? n : hits.front());
        EXPECT_EQ(FindLastMaskedByte(d, n, mask, value),
                  hits.empty() ? -1 : static_cast<std::ptrdiff_t>(hits.back()));
        // The last k equals the number of hits and so asks for one too many, which must give n;
        // with no hits at all, k = 0 tests that.
        for (std::size_t k = 0; k <= hits.size(); ++k)
          EXPECT_EQ(FindNthMaskedByte(d, n, mask, value, k), k < hits.size() ? hits[k] : n);
      }
    }
  }
}

TEST(ByteScan, CountsLongRunsWithoutOverflow) {
  // 255 blocks and more of nothing but hits: the byte counters must not wrap.
  std::vector<std::uint8_t> data(64 * 1024 + 5, 0x8D);
  // 0x8D & 0x7F is 0x0D, so all 65541 bytes count here, and none do under the mask 0xFF.
  EXPECT_EQ(CountMaskedByte(data.data(), data.size(), 0x7F, 0x0D), data.size());
  EXPECT_EQ(CountMaskedByte(data.data(), data.size(), 0xFF, 0x0D), 0u);
}

// Counting on both instruction sets where the processor has the wider one:
// every length around the blocks of 16 and 32, and runs of hits long enough
// to fill the byte counters.
TEST(ByteScan, CountsAlikeOnEveryVectorWidth) {
  std::mt19937 rng(9);
  for (const bool wide : {false, true}) {
    UseWideVectors(wide);
    for (std::size_t n : {0u, 15u, 31u, 32u, 33u, 64u, 95u, 300u, 8200u}) {
      const auto data = RandomBytes(rng, n);
      for (std::uint8_t mask : {std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
        std::size_t want = 0;
        for (std::uint8_t b : data) want += (b & mask) == 0x0D;
        EXPECT_EQ(CountMaskedByte(data.data(), n, mask, 0x0D), want) << wide << " " << n;
      }
    }
    const std::vector<std::uint8_t> hits(32 * 600 + 7, 0x8D);
    EXPECT_EQ(CountMaskedByte(hits.data(), hits.size(), 0x7F, 0x0D), hits.size()) << wide;
  }
  UseWideVectors(true);
}

// Masking in place: every length and start around the vector blocks, and
// not a byte outside the range touched.
TEST(ByteScan, MaskingAgreesWithAPlainLoop) {
  std::mt19937 rng(8);
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 200u, 4099u}) {
    for (std::size_t start : {0u, 1u, 7u}) {
      for (std::uint8_t mask : {std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
        auto data = RandomBytes(rng, n + start + 3);
        auto expected = data;
        for (std::size_t i = start; i < start + n; ++i)
          expected[i] = static_cast<std::uint8_t>(expected[i] & mask);
        MaskBytes(data.data() + start, n, mask);
        EXPECT_EQ(data, expected) << n << " bytes from " << start << ", mask " << int{mask};
      }
    }
  }
}

std::array<std::uint8_t, 256> Fold(std::uint8_t mask, bool upper) {
  std::array<std::uint8_t, 256> f{};
  for (int b = 0; b < 256; ++b) {
    // The mask comes before the case table: in 7-bit mode 0xE5 becomes 'e' and then 'E', while
    // 0x82 becomes 0x02 and stays out of the E group.
    auto m = static_cast<std::uint8_t>(b & mask);
    // A stand-in case table with several bytes folding to one letter.
    if (upper && m >= 'a' && m <= 'z') m = static_cast<std::uint8_t>(m - 32);
    if (upper && (m == 0x82 || m == 0x88 || m == 0x89 || m == 0x8A)) m = 'E';
    f[static_cast<std::size_t>(b)] = m;
  }
  return f;
}

TEST(PatternFinder, AgreesWithAPlainSearch) {
  std::mt19937 rng(11);
  const std::uint8_t alphabet[] = {'a', 'b', 'E', 'e', 0x82, 0x8A, 0xE5, 0x0D};
  for (int round = 0; round < 3000; ++round) {
    const std::size_t n = rng() % 120;
    std::vector<std::uint8_t> data(n);
    for (auto& b : data) b = alphabet[rng() % 8];
    const std::size_t m = 1 + rng() % 5;
    const std::uint8_t mask = rng() % 2 ? 0xFF : 0x7F;
    const bool upper = rng() % 2;
    const auto fold = Fold(mask, upper);
    std::vector<std::uint8_t> pat(m);
    // PatternFinder takes its pattern already folded; an unfolded 'a' could match nothing once
    // every 'a' in the data folds to 'A'.
    for (auto& b : pat) b = fold[alphabet[rng() % 8]];
    const PatternFinder finder(pat.data(), m, fold);
    auto matches = [&](std::size_t i) {
      for (std::size_t j = 0; j < m; ++j)
        if (fold[data[i + j]] != pat[j]) return false;
      return true;
    };
    const std::size_t from = n ? rng() % (n + 1) : 0;
    std::ptrdiff_t want = -1;
    for (std::size_t i = from; i + m <= n; ++i)
      if (matches(i)) {
        want = static_cast<std::ptrdiff_t>(i);
        break;
      }
    EXPECT_EQ(finder.FindForward(data.data(), n, from), want);
    // The range is -1 to n, from no allowed start at all to one past every possible match.
    const std::ptrdiff_t maxStart = static_cast<std::ptrdiff_t>(rng() % (n + 2)) - 1;
    want = -1;
    // The subtraction is signed because n may be less than m; with n = 2 and m = 5 the loop starts
    // at -3 or below and want stays -1.
    for (std::ptrdiff_t i = std::min<std::ptrdiff_t>(
             maxStart, static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(m));
         i >= 0; --i)
      if (matches(static_cast<std::size_t>(i))) {
        want = i;
        break;
      }
    EXPECT_EQ(finder.FindBackward(data.data(), n, maxStart), want);
  }
}

TEST(PatternFinder, ManyBytesFoldingToOneStillFilterExactly) {
  // Every byte folds to 'X': more compare terms than the vector filter keeps.
  std::array<std::uint8_t, 256> fold{};
  fold.fill('X');
  const std::uint8_t pat[] = {'X', 'X'};
  const PatternFinder finder(pat, 2, fold);
  std::vector<std::uint8_t> data(40);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37);
  EXPECT_EQ(finder.FindForward(data.data(), data.size(), 5), 5);
  // Every position matches, so the limit of 100 comes down to the last start with room for two
  // bytes, 40 - 2 = 38.
  EXPECT_EQ(finder.FindBackward(data.data(), data.size(), 100), 38);
}

// Longer texts and patterns, so that every vector loop (64 positions at a
// time, then 32 or 16) and the filter's rarest positions anywhere in the
// pattern are reached, on both instruction sets where the processor has
// the wider one.
TEST(PatternFinder, AgreesWithAPlainSearchOnEveryVectorWidth) {
  std::mt19937 rng(12);
  const std::uint8_t alphabet[] = {'a', 'b', 'E', 'e', 'q', 'Z', ' ', 0x0D, 0x82};
  for (const bool wide : {false, true}) {
    UseWideVectors(wide);
    for (int round = 0; round < 1500; ++round) {
      const std::size_t n = rng() % 400;
      std::vector<std::uint8_t> data(n);
      for (auto& b : data) b = alphabet[rng() % 9];
      const std::size_t m = 1 + rng() % 12;
      const auto fold = Fold(0xFF, rng() % 2);
      std::vector<std::uint8_t> pat(m);
      // Often a piece of the data, so that there are hits.
      const bool piece = n >= m && rng() % 2;
      const std::size_t at = piece ? rng() % (n - m + 1) : 0;
      for (std::size_t j = 0; j < m; ++j) pat[j] = fold[piece ? data[at + j] : alphabet[rng() % 9]];
      const PatternFinder finder(pat.data(), m, fold);
      auto matches = [&](std::size_t i) {
        for (std::size_t j = 0; j < m; ++j)
          if (fold[data[i + j]] != pat[j]) return false;
        return true;
      };
      const std::size_t from = n ? rng() % (n / 4 + 1) : 0;
      std::ptrdiff_t want = -1;
      for (std::size_t i = from; i + m <= n; ++i)
        if (matches(i)) {
          want = static_cast<std::ptrdiff_t>(i);
          break;
        }
      EXPECT_EQ(finder.FindForward(data.data(), n, from), want) << wide << " " << round;
      const std::ptrdiff_t maxStart = static_cast<std::ptrdiff_t>(n - rng() % (n / 4 + 1));
      want = -1;
      for (std::ptrdiff_t i = std::min<std::ptrdiff_t>(
               maxStart, static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(m));
           i >= 0; --i)
        if (matches(static_cast<std::size_t>(i))) {
          want = i;
          break;
        }
      EXPECT_EQ(finder.FindBackward(data.data(), n, maxStart), want) << wide << " " << round;
    }
  }
  UseWideVectors(true);
}

}  // namespace
