// Design note: each routine runs a vector loop over whole 16-byte blocks and
// finishes the last few bytes one by one, so it never reads outside
// data[0..n). The masked compare is done as (b AND mask) = value; with the
// mask 0xFF the AND is skipped. Counting accumulates the compare results in
// byte counters for at most 255 blocks before summing them (SAD against zero).
#include "browser/byte_scan.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
// Without SSE2 the name stays undefined and counts as 0 in the #if lines below. The byte loops
// then start at the first byte and do all the work, with the same results.
#define BYTE_SCAN_SSE2 1
#endif

namespace {

#if BYTE_SCAN_SSE2
// The unaligned load lets callers pass any address, but all 16 bytes from p must be readable.
inline __m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// Gives 0xFF in the lanes that match and 0 in the others. The value itself is not masked, so one
// with bits outside the mask matches nothing, just as in the byte loops.
inline __m128i Eq(const std::uint8_t* p, __m128i mask, __m128i value, bool masked) {
  __m128i x = Load(p);
  if (masked) x = _mm_and_si128(x, mask);
  return _mm_cmpeq_epi8(x, value);
}
// Bit k stands for byte k, so the lowest set bit is the match at the lowest address. The searches
// below depend on this order.
inline unsigned Bits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(v));
}

template <bool Masked>
std::size_t CountBlocks(const std::uint8_t* data, std::size_t blocks, __m128i vm, __m128i vv) {
  std::size_t total = 0;
  while (blocks > 0) {
    // One byte counter can hold 255 hits, so the sums are taken after that many blocks: 600 blocks
    // run as 255, 255 and 90.
    std::size_t run = blocks < 255 ? blocks : 255;
    blocks -= run;
    __m128i acc = _mm_setzero_si128();
    for (; run >= 4; run -= 4, data += 64) {
      __m128i a = Eq(data, vm, vv, Masked);
      __m128i b = Eq(data + 16, vm, vv, Masked);
      __m128i c = Eq(data + 32, vm, vv, Masked);
      __m128i d = Eq(data + 48, vm, vv, Masked);
      // A hit is -1 in its lane, so the four compares add up to between 0 and -4, and subtracting
      // them raises the counter by the number of hits.
      acc = _mm_sub_epi8(acc, _mm_add_epi8(_mm_add_epi8(a, b), _mm_add_epi8(c, d)));
    }
    for (; run > 0; --run, data += 16) acc = _mm_sub_epi8(acc, Eq(data, vm, vv, Masked));
    // The SAD leaves one sum per half of the register, in 16-bit words 0 and 4. Each is at most 8
    // * 255 = 2040, so reading just these words loses nothing.
    __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  return total;
}
#endif

}  // namespace

std::size_t CountMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                            std::uint8_t value) {
  std::size_t i = 0, total = 0;
#if BYTE_SCAN_SSE2
  // Each lane counts at most one hit per block, and CountBlocks sums the lanes
  // every 255 blocks, so no byte counter overflows.
  const __m128i vm = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vv = _mm_set1_epi8(static_cast<char>(value));
  total = mask != 0xFF ? CountBlocks<true>(data, n / 16, vm, vv)
                       : CountBlocks<false>(data, n / 16, vm, vv);
  // Skips what the blocks have counted: with n = 50 three blocks cover 48 bytes and the loop below
  // adds bytes 48 and 49.
  i = n / 16 * 16;
#endif
  for (; i < n; ++i) total += (data[i] & mask) == value;
  return total;
}

// Returns the index of the first match, or n when there is none, so a caller has to compare the
// result with n.
std::size_t FindMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                           std::uint8_t value) {
  std::size_t i = 0;
#if BYTE_SCAN_SSE2
  const __m128i vm = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vv = _mm_set1_epi8(static_cast<char>(value));
  const bool masked = mask != 0xFF;
  for (; i + 64 <= n; i += 64) {
    __m128i a = Eq(data + i, vm, vv, masked);
    __m128i b = Eq(data + i + 16, vm, vv, masked);
    __m128i c = Eq(data + i + 32, vm, vv, masked);
    __m128i d = Eq(data + i + 48, vm, vv, masked);
    // One test covers 64 bytes; the four masks are joined only after a hit, which keeps the common
    // path without a match short.
    if (Bits(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
      // The masks are widened before the shift because shifting a 32-bit value by 32 or more is
      // undefined.
      std::uint64_t bits = Bits(a) | (std::uint64_t{Bits(b)} << 16) |
                           (std::uint64_t{Bits(c)} << 32) | (std::uint64_t{Bits(d)} << 48);
      // Counting trailing zeros is undefined for 0; the test above guarantees a set bit.
      return i + static_cast<std::size_t>(__builtin_ctzll(bits));
    }
  }
  for (; i + 16 <= n; i += 16) {
    unsigned bits = Bits(Eq(data + i, vm, vv, masked));
    if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < n; ++i)
    if ((data[i] & mask) == value) return i;
  return n;
}

// Works from the end and returns -1 when nothing matches, unlike FindMaskedByte, which returns n.
std::ptrdiff_t FindLastMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                                  std::uint8_t value) {
  std::size_t i = n;  // bytes [0, i) remain
#if BYTE_SCAN_SSE2
  const __m128i vm = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vv = _mm_set1_epi8(static_cast<char>(value));
  const bool masked = mask != 0xFF;
  // The blocks end at i, which is exclusive, so the bytes left over for the last loop are those at
  // the front of the data.
  for (; i >= 64; i -= 64) {
    const std::uint8_t* p = data + i - 64;
    __m128i a = Eq(p, vm, vv, masked);
    __m128i b = Eq(p + 16, vm, vv, masked);
    __m128i c = Eq(p + 32, vm, vv, masked);
    __m128i d = Eq(p + 48, vm, vv, masked);
    if (Bits(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
      std::uint64_t bits = Bits(a) | (std::uint64_t{Bits(b)} << 16) |
                           (std::uint64_t{Bits(c)} << 32) | (std::uint64_t{Bits(d)} << 48);
      // The highest set bit is the last match. With bits 5 and 40 set there are 23 leading zeros,
      // and 63 - 23 gives 40.
      return static_cast<std::ptrdiff_t>(i - 64) + 63 - __builtin_clzll(bits);
    }
  }
  for (; i >= 16; i -= 16) {
    unsigned bits = Bits(Eq(data + i - 16, vm, vv, masked));
    // The mask uses the low 16 bits of a 32-bit value, hence 31: for 0x0104 there are 23 leading
    // zeros and the result is bit 8.
    if (bits != 0) return static_cast<std::ptrdiff_t>(i - 16) + 31 - __builtin_clz(bits);
  }
#endif
  while (i > 0) {
    --i;
    if ((data[i] & mask) == value) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// k counts from 0, so k = 0 asks for the first match. With k or fewer matches in the data the
// result is n.
std::size_t FindNthMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                              std::uint8_t value, std::size_t k) {
  std::size_t i = 0;
#if BYTE_SCAN_SSE2
  const __m128i vm = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vv = _mm_set1_epi8(static_cast<char>(value));
  const bool masked = mask != 0xFF;
  for (; i + 16 <= n; i += 16) {
    unsigned bits = Bits(Eq(data + i, vm, vv, masked));
    auto count = static_cast<std::size_t>(__builtin_popcount(bits));
    if (k < count) {
      // Each step clears the lowest set bit, which drops the k matches before the wanted one. For
      // bits 101100 and k = 1, 101000 remains and the answer is bit 3.
      for (; k > 0; --k) bits &= bits - 1;
      return i + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    // Cannot wrap below zero, because k is at least count when this line is reached.
    k -= count;
  }
#endif
  for (; i < n; ++i)
    if ((data[i] & mask) == value) {
      if (k == 0) return i;
      --k;
    }
  return n;
}

void MaskBytes(std::uint8_t* data, std::size_t n, std::uint8_t mask) {
  // Masking with 0xFF changes nothing, so the buffer is not even written.
  if (mask == 0xFF) return;
  std::size_t i = 0;
#if BYTE_SCAN_SSE2
  const __m128i vm = _mm_set1_epi8(static_cast<char>(mask));
  for (; i + 64 <= n; i += 64) {
    for (std::size_t j = i; j < i + 64; j += 16) {
      auto* p = reinterpret_cast<__m128i*>(data + j);
      _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), vm));
    }
  }
  for (; i + 16 <= n; i += 16) {
    auto* p = reinterpret_cast<__m128i*>(data + i);
    _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), vm));
  }
#endif
  for (; i < n; ++i) data[i] = static_cast<std::uint8_t>(data[i] & mask);
}

// ---------------------------------------------------------------------------

PatternFinder::ByteSet PatternFinder::MakeSet(std::uint8_t patternByte, std::uint8_t otherByte,
                                              const std::array<std::uint8_t, 256>& fold) {
  // The accept table describes the whole set; the terms are an extra for the vector loops. On the
  // early return below no terms are stored, and the finder then falls back on the table.
  ByteSet set;
  // A term accepts x when (x | orBits) == value, so the bits in orBits are free and have to be set
  // in value too.
  struct Term {
    std::uint8_t orBits, value;
  };
  std::vector<Term> terms;
  // Collects the raw text bytes whose folded form is one of the two pattern bytes, so that the
  // scan can test the text without folding it first.
  for (int b = 0; b < 256; ++b)
    if (const std::uint8_t f = fold[static_cast<std::size_t>(b)];
        f == patternByte || f == otherByte) {
      set.accept[static_cast<std::size_t>(b)] = 1;
      terms.push_back({0, static_cast<std::uint8_t>(b)});
    }
  // A large set (an unusual case table) is filtered byte by byte.
  if (terms.size() > 16) return set;
  // Merge terms that differ in one bit outside their free bits: (x | o) == v
  // and (x | o) == v ^ d together are (x | o | d) == v | d.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < terms.size() && !merged; ++a)
      for (std::size_t b = a + 1; b < terms.size() && !merged; ++b) {
        unsigned d = static_cast<unsigned>(terms[a].value ^ terms[b].value);
        // d & (d - 1) is 0 just for a single bit. For example 0x41 and 0x61 differ in 0x20 and
        // become one term with orBits 0x20 and value 0x61.
        if (terms[a].orBits == terms[b].orBits && d != 0 && (d & (d - 1)) == 0) {
          terms[a].orBits = static_cast<std::uint8_t>(terms[a].orBits | d);
          terms[a].value = static_cast<std::uint8_t>(terms[a].value | d);
          // Erasing shifts the later terms, and the merged one may now pair with a term already
          // passed, so both loops stop and the search starts over. It ends because a merge removes
          // one term.
          terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
        }
      }
  }
  // If too many terms remain, or no byte folds to the pattern at all, the count is not set and the
  // table alone decides.
  if (!terms.empty() && terms.size() <= set.orBits.size()) {
    set.termCount = static_cast<int>(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
      set.orBits[t] = terms[t].orBits;
      set.value[t] = terms[t].value;
    }
  }
  return set;
}

// With one pattern given, it serves as its own alternative, so both comparisons at a position are
// the same.
PatternFinder::PatternFinder(const std::uint8_t* pattern, std::size_t length,
                             const std::array<std::uint8_t, 256>& fold)
    : PatternFinder(pattern, pattern, length, fold) {}

// A text byte matches when its folded form equals either pattern's byte at that position, and
// positions are judged separately: "ab" with "xy" also matches "ay". Neither pattern is folded
// here, so both must arrive in folded form and hold at least the used length.
PatternFinder::PatternFinder(const std::uint8_t* pattern, const std::uint8_t* other,
                             std::size_t length, const std::array<std::uint8_t, 256>& fold)
    : fold_(fold) {
  // A longer pattern is cut to MaxPattern bytes without notice, and the search then looks for that
  // beginning.
  length_ = std::min(length, MaxPattern);
  std::copy(pattern, pattern + length_, pattern_.begin());
  std::copy(other, other + length_, other_.begin());
  // An empty pattern has no first or last byte to build sets from; both searches return -1 before
  // they would use them.
  if (length_ == 0) return;
  first_ = MakeSet(pattern_[0], other_[0], fold);
  last_ = MakeSet(pattern_[length_ - 1], other_[length_ - 1], fold);
#if BYTE_SCAN_SSE2
  // The vector loops test the first and last byte together, so both sets need terms.
  vector_ = first_.termCount > 0 && last_.termCount > 0;
#endif
}

// Compares all positions and reads length_ bytes from data, so callers must make sure the pattern
// still fits there.
bool PatternFinder::MatchesAt(const std::uint8_t* data) const {
  for (std::size_t j = 0; j < length_; ++j)
    if (const std::uint8_t f = fold_[data[j]]; f != pattern_[j] && f != other_[j]) return false;
  return true;
}

#if BYTE_SCAN_SSE2
namespace {

// The compare terms of one pattern position in vector registers.
struct Terms {
  // Eight entries match the arrays that LoadTerms copies from; MakeSet stores no larger count.
  __m128i orBits[8], value[8];
  int count;
};

void LoadTerms(Terms& t, int count, const std::array<std::uint8_t, 8>& orBits,
               const std::array<std::uint8_t, 8>& value) {
  t.count = count;
  for (int k = 0; k < count; ++k) {
    t.orBits[k] = _mm_set1_epi8(static_cast<char>(orBits[static_cast<std::size_t>(k)]));
    t.value[k] = _mm_set1_epi8(static_cast<char>(value[static_cast<std::size_t>(k)]));
  }
}

// N terms known at compile time (0: as many as t holds).
template <int N>
inline __m128i MatchTerms(__m128i x, const Terms& t) {
  const int n = N > 0 ? N : t.count;
  // Term 0 is used without a test, so a count of at least 1 is required; vector_ ensures that.
  __m128i any = _mm_cmpeq_epi8(_mm_or_si128(x, t.orBits[0]), t.value[0]);
  for (int k = 1; k < n; ++k)
    any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_or_si128(x, t.orBits[k]), t.value[k]));
  return any;
}

// Bit k is set when p[k] can be the first byte of a match and p[k + lastOff] its last. It is a
// filter only, as the bytes between are not looked at. For a one-byte pattern lastOff is 0 and
// both loads read the same place.
template <int N0, int NL>
inline unsigned Candidates(const std::uint8_t* p, std::size_t lastOff, const Terms& first,
                           const Terms& last) {
  return Bits(
      _mm_and_si128(MatchTerms<N0>(Load(p), first), MatchTerms<NL>(Load(p + lastOff), last)));
}

// Positions i.. with i + 15 <= lastStart in 16-byte blocks; i is left at the
// first position not yet looked at.
template <int N0, int NL, typename Verify>
std::ptrdiff_t ScanForward(const std::uint8_t* data, std::size_t lastStart, std::size_t& i,
                           std::size_t lastOff, const Terms& first, const Terms& last,
                           const Verify& verify) {
  // The bound keeps the reads at the far end inside the data. With n = 100 and a length of 5,
  // lastStart is 95: one large block takes starts 0 to 63 and reads up to byte 67, then two small
  // ones take 64 to 95.
  for (; i + 63 <= lastStart; i += 64) {
    const std::uint64_t bits =
        Candidates<N0, NL>(data + i, lastOff, first, last) |
        (std::uint64_t{Candidates<N0, NL>(data + i + 16, lastOff, first, last)} << 16) |
        (std::uint64_t{Candidates<N0, NL>(data + i + 32, lastOff, first, last)} << 32) |
        (std::uint64_t{Candidates<N0, NL>(data + i + 48, lastOff, first, last)} << 48);
    // Goes from the lowest bit up, so the first candidate that passes is the earliest match.
    for (std::uint64_t b = bits; b != 0; b &= b - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(b));
      if (verify(data + at)) return static_cast<std::ptrdiff_t>(at);
    }
  }
  for (; i + 15 <= lastStart; i += 16) {
    for (unsigned b = Candidates<N0, NL>(data + i, lastOff, first, last); b != 0; b &= b - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(b));
      if (verify(data + at)) return static_cast<std::ptrdiff_t>(at);
    }
  }
  return -1;
}

// Positions down from i with i >= 15 in 16-byte blocks ending at i; i is
// left at the last position not yet looked at.
template <int N0, int NL, typename Verify>
std::ptrdiff_t ScanBackward(const std::uint8_t* data, std::ptrdiff_t& i, std::size_t lastOff,
                            const Terms& first, const Terms& last, const Verify& verify) {
  // The block covers the starts i - 63 to i. Since i is no higher than the last start that fits,
  // the load at lastOff stays inside the data.
  for (; i >= 63; i -= 64) {
    const std::uint8_t* p = data + i - 63;
    const std::uint64_t bits =
        Candidates<N0, NL>(p, lastOff, first, last) |
        (std::uint64_t{Candidates<N0, NL>(p + 16, lastOff, first, last)} << 16) |
        (std::uint64_t{Candidates<N0, NL>(p + 32, lastOff, first, last)} << 32) |
        (std::uint64_t{Candidates<N0, NL>(p + 48, lastOff, first, last)} << 48);
    for (std::uint64_t b = bits; b != 0;) {
      // Takes the highest candidate first, because going backward the match nearest to the
      // starting point wins; one that fails is cleared from the mask.
      const int top = 63 - __builtin_clzll(b);
      if (verify(p + top)) return (i - 63) + top;
      b &= ~(std::uint64_t{1} << top);
    }
  }
  for (; i >= 15; i -= 16) {
    const std::uint8_t* p = data + i - 15;
    for (unsigned b = Candidates<N0, NL>(p, lastOff, first, last); b != 0;) {
      const int top = 31 - __builtin_clz(b);
      if (verify(p + top)) return (i - 15) + top;
      b &= ~(1u << top);
    }
  }
  return -1;
}

// Calls f with the compile-time term counts (1..3, or 0 for more).
template <typename F>
std::ptrdiff_t WithTermCounts(int n0, int nl, const F& f) {
  auto pick = [](int n) { return n <= 3 ? n : 0; };
  // Four values per count give each pair its own case, so 2 and 3 become 11. If one count is above
  // 3, as with 2 and 5, the key is 8, which has no case, and both counts are read at run time.
  switch (pick(n0) * 4 + pick(nl)) {
// Passes the counts as types, so that the generic lambda can use them as template arguments.
#define BYTE_SCAN_CASE(a, b) \
  case a * 4 + b:            \
    return f(std::integral_constant<int, a>{}, std::integral_constant<int, b>{});
    BYTE_SCAN_CASE(1, 1)
    BYTE_SCAN_CASE(1, 2)
    BYTE_SCAN_CASE(1, 3)
    BYTE_SCAN_CASE(2, 1)
    BYTE_SCAN_CASE(2, 2)
    BYTE_SCAN_CASE(2, 3)
    BYTE_SCAN_CASE(3, 1)
    BYTE_SCAN_CASE(3, 2)
    BYTE_SCAN_CASE(3, 3)
#undef BYTE_SCAN_CASE
    default:
      return f(std::integral_constant<int, 0>{}, std::integral_constant<int, 0>{});
  }
}

}  // namespace
#endif

// Returns the first match that starts at from or later, or -1. A from beyond the last possible
// start gives -1 as well.
std::ptrdiff_t PatternFinder::FindForward(const std::uint8_t* data, std::size_t n,
                                          std::size_t from) const {
  // Must come before the subtraction below, which is unsigned and would wrap if the data were
  // shorter than the pattern.
  if (length_ == 0 || n < length_) return -1;
  const std::size_t lastStart = n - length_;
  std::size_t i = from;
  auto verify = [this](const std::uint8_t* at) { return MatchesAt(at); };
#if BYTE_SCAN_SSE2
  if (vector_ && i + 15 <= lastStart) {
    Terms first, last;
    LoadTerms(first, first_.termCount, first_.orBits, first_.value);
    LoadTerms(last, last_.termCount, last_.orBits, last_.value);
    // The scan advances i by reference, so after a miss the byte loop carries on at the first
    // start not yet tested.
    const std::ptrdiff_t r = WithTermCounts(first.count, last.count, [&](auto a, auto b) {
      return ScanForward<decltype(a)::value, decltype(b)::value>(data, lastStart, i, length_ - 1,
                                                                 first, last, verify);
    });
    if (r >= 0) return r;
  }
#endif
  // Handles the fewer than 16 starts left by the vector scan, or all of them without it. The two
  // table lookups spare most of the full comparisons.
  for (; i <= lastStart; ++i)
    if (first_.accept[data[i]] && last_.accept[data[i + length_ - 1]] && verify(data + i))
      return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// maxStart limits where a match may begin, not where it ends, and is itself included. It may lie
// beyond the data, as it is lowered to the last start that fits; a negative one finds nothing.
std::ptrdiff_t PatternFinder::FindBackward(const std::uint8_t* data, std::size_t n,
                                           std::ptrdiff_t maxStart) const {
  if (length_ == 0 || n < length_ || maxStart < 0) return -1;
  std::ptrdiff_t i = std::min(maxStart, static_cast<std::ptrdiff_t>(n - length_));
  auto verify = [this](const std::uint8_t* at) { return MatchesAt(at); };
#if BYTE_SCAN_SSE2
  // A block reaches 15 places below i, so lower starts are left to the byte loop.
  if (vector_ && i >= 15) {
    Terms first, last;
    LoadTerms(first, first_.termCount, first_.orBits, first_.value);
    LoadTerms(last, last_.termCount, last_.orBits, last_.value);
    const std::ptrdiff_t r = WithTermCounts(first.count, last.count, [&](auto a, auto b) {
      return ScanBackward<decltype(a)::value, decltype(b)::value>(data, i, length_ - 1, first, last,
                                                                  verify);
    });
    if (r >= 0) return r;
  }
#endif
  // i is signed so that the loop can end by going below 0.
  for (; i >= 0; --i) {
    auto at = static_cast<std::size_t>(i);
    if (first_.accept[data[at]] && last_.accept[data[at + length_ - 1]] && verify(data + at))
      return i;
  }
  return -1;
}
