// Design note: each routine runs a vector loop over whole 16-byte blocks and
// finishes the last few bytes one by one, so it never reads outside
// data[0..n). The masked compare is done as (b AND mask) = value; with the
// mask 0xFF the AND is skipped. Counting accumulates the compare results in
// byte counters for at most 255 blocks before summing them (SAD against zero).
//
// The pattern finder filters on two positions of the pattern: the one whose
// accepted bytes are rarest in text, and the rarest of the others, so that
// in text few places pass both and reach the whole compare; its loops take
// 64 positions at a time as 4 SSE2 or 2 AVX2 vectors. AVX2 is chosen at run
// time (the program is built for every x86-64); its loops are the same
// source as the SSE2 ones, compiled again with the AVX2 target (GCC's target
// pragma, clang's attribute pragma).
#include "browser/byte_scan.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define BYTE_SCAN_SSE2 1
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define BYTE_SCAN_AVX2 1
#endif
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
    std::size_t run = blocks < 255 ? blocks : 255;
    blocks -= run;
    __m128i acc = _mm_setzero_si128();
    for (; run >= 4; run -= 4, data += 64) {
      __m128i a = Eq(data, vm, vv, Masked);
      __m128i b = Eq(data + 16, vm, vv, Masked);
      __m128i c = Eq(data + 32, vm, vv, Masked);
      __m128i d = Eq(data + 48, vm, vv, Masked);
      acc = _mm_sub_epi8(acc, _mm_add_epi8(_mm_add_epi8(a, b), _mm_add_epi8(c, d)));
    }
    for (; run > 0; --run, data += 16) acc = _mm_sub_epi8(acc, Eq(data, vm, vv, Masked));
    __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  return total;
}
#endif

#if BYTE_SCAN_AVX2
namespace avx2 {
// Bytes b of data[0 .. 32 * blocks) with (b AND mask) = value.
std::size_t CountBlocks(const std::uint8_t* data, std::size_t blocks, std::uint8_t mask,
                        std::uint8_t value);
}  // namespace avx2
#endif
}  // namespace

std::size_t CountMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                            std::uint8_t value) {
  std::size_t i = 0, total = 0;
#if BYTE_SCAN_SSE2
  // Each lane counts at most one hit per block, and CountBlocks sums the lanes
  // every 255 blocks, so no byte counter overflows.
#if BYTE_SCAN_AVX2
  if (WideVectors() && n >= 32) {
    total = avx2::CountBlocks(data, n / 32, mask, value);
    i = n / 32 * 32;
  }
#endif
  const __m128i vm = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vv = _mm_set1_epi8(static_cast<char>(value));
  const std::size_t blocks = (n - i) / 16;
  total += mask != 0xFF ? CountBlocks<true>(data + i, blocks, vm, vv)
                        : CountBlocks<false>(data + i, blocks, vm, vv);
  i += blocks * 16;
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

namespace {

// How often a byte turns up in text, roughly, per 10,000 bytes: the filter
// looks at the pattern positions whose bytes are rarest, so that few
// candidates reach the whole compare. Spaces, lower-case letters (by their
// frequency in English), digits and the usual punctuation of logs and code
// are common; capitals less so; other ASCII, control bytes and bytes past
// ASCII rare.
int TextFrequency(std::uint8_t b) {
  static constexpr short Letters[26] = {820, 150, 280, 430, 1270, 220, 200, 610, 700,
                                        15,  77,  400, 240, 670,  750, 190, 10,  600,
                                        630, 910, 280, 98,  240,  15,  200, 7};
  if (b == ' ') return 1500;
  if (b >= 'a' && b <= 'z') return Letters[b - 'a'];
  if (b >= 'A' && b <= 'Z') return Letters[b - 'A'] / 8 + 1;
  if (b >= '0' && b <= '9') return 100;
  if (b == '\n' || b == '\r' || b == '\t') return 150;
  for (const char c : std::string_view(".,:;-_/=()[]\"'")) {
    if (b == static_cast<std::uint8_t>(c)) return 40;
  }
  return b < 0x80 ? 5 : 2;
}

}  // namespace

PatternFinder::ByteSet PatternFinder::MakeSet(std::uint8_t patternByte, std::uint8_t otherByte,
                                              const std::array<std::uint8_t, 256>& fold) {
  ByteSet set;
  struct Term {
    std::uint8_t orBits, value;
  };
  std::vector<Term> terms;
  for (int b = 0; b < 256; ++b)
    if (const std::uint8_t f = fold[static_cast<std::size_t>(b)];
        f == patternByte || f == otherByte) {
      set.accept[static_cast<std::size_t>(b)] = 1;
      set.frequency += TextFrequency(static_cast<std::uint8_t>(b));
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
        if (terms[a].orBits == terms[b].orBits && d != 0 && (d & (d - 1)) == 0) {
          terms[a].orBits = static_cast<std::uint8_t>(terms[a].orBits | d);
          terms[a].value = static_cast<std::uint8_t>(terms[a].value | d);
          terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
        }
      }
  }
  if (!terms.empty() && terms.size() <= set.terms.orBits.size()) {
    set.terms.count = static_cast<int>(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
      set.terms.orBits[t] = terms[t].orBits;
      set.terms.value[t] = terms[t].value;
    }
  }
  return set;
}

// With one pattern given, it serves as its own alternative, so both comparisons at a position are
// the same.
PatternFinder::PatternFinder(const std::uint8_t* pattern, std::size_t length,
                             const std::array<std::uint8_t, 256>& fold)
    : PatternFinder(pattern, pattern, length, fold) {}

PatternFinder::PatternFinder(const std::uint8_t* pattern, const std::uint8_t* other,
                             std::size_t length, const std::array<std::uint8_t, 256>& fold)
    : fold_(fold) {
  length_ = std::min(length, MaxPattern);
  std::copy(pattern, pattern + length_, pattern_.begin());
  std::copy(other, other + length_, other_.begin());
  if (length_ == 0) return;
  // The rarest position, then the rarest other one (the same one for a
  // pattern of one byte); of equal ones the first.
  std::vector<ByteSet> sets;
  for (std::size_t j = 0; j < length_; ++j) sets.push_back(MakeSet(pattern_[j], other_[j], fold));
  const auto rarest = [&](std::size_t except) {
    std::size_t best = except == 0 ? 1 : 0;
    for (std::size_t j = best + 1; j < length_; ++j)
      if (j != except && sets[j].frequency < sets[best].frequency) best = j;
    return best;
  };
  offA_ = rarest(length_);
  offB_ = length_ > 1 ? rarest(offA_) : offA_;
  setA_ = sets[offA_];
  setB_ = sets[offB_];
#if BYTE_SCAN_SSE2
  vector_ = setA_.terms.count > 0 && setB_.terms.count > 0;
#endif
}

bool PatternFinder::MatchesAt(const std::uint8_t* data) const {
  for (std::size_t j = 0; j < length_; ++j)
    if (const std::uint8_t f = fold_[data[j]]; f != pattern_[j] && f != other_[j]) return false;
  return true;
}

bool PatternFinder::Candidate(const std::uint8_t* at) const {
  return setA_.accept[at[offA_]] && setB_.accept[at[offB_]];
}

namespace {

std::atomic<bool> wideWanted{true};

}  // namespace

void UseWideVectors(bool on) {
  wideWanted = on;
}

bool WideVectors() {
#if BYTE_SCAN_AVX2
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has && wideWanted.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

#if BYTE_SCAN_SSE2
// The vector loops and their entries, once for each instruction set
// (pattern_scan_loops.inc).
namespace {
using FilterTerms = PatternFinder::FilterTerms;

namespace sse2 {
using V = __m128i;
constexpr int Width = 16;
inline V Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline V Set1(std::uint8_t b) {
  return _mm_set1_epi8(static_cast<char>(b));
}
inline V Or(V a, V b) {
  return _mm_or_si128(a, b);
}
inline V And(V a, V b) {
  return _mm_and_si128(a, b);
}
inline V Eq(V a, V b) {
  return _mm_cmpeq_epi8(a, b);
}
inline std::uint64_t Bits(V v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
}
#include "browser/pattern_scan_loops.inc"
}  // namespace sse2

#if BYTE_SCAN_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
using V = __m256i;
constexpr int Width = 32;
inline V Load(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline V Set1(std::uint8_t b) {
  return _mm256_set1_epi8(static_cast<char>(b));
}
inline V Or(V a, V b) {
  return _mm256_or_si256(a, b);
}
inline V And(V a, V b) {
  return _mm256_and_si256(a, b);
}
inline V Eq(V a, V b) {
  return _mm256_cmpeq_epi8(a, b);
}
inline std::uint64_t Bits(V v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}
#include "browser/pattern_scan_loops.inc"

template <bool Masked>
std::size_t CountRuns(const std::uint8_t* data, std::size_t blocks, V vm, V vv) {
  std::size_t total = 0;
  while (blocks > 0) {
    std::size_t run = blocks < 255 ? blocks : 255;
    blocks -= run;
    V acc = _mm256_setzero_si256();
    for (; run >= 2; run -= 2, data += 64) {
      V a = Load(data), b = Load(data + 32);
      if (Masked) a = And(a, vm), b = And(b, vm);
      acc = _mm256_sub_epi8(acc, _mm256_add_epi8(Eq(a, vv), Eq(b, vv)));
    }
    if (run > 0) {
      V a = Load(data);
      if (Masked) a = And(a, vm);
      acc = _mm256_sub_epi8(acc, Eq(a, vv));
      data += 32;
    }
    const V sums = _mm256_sad_epu8(acc, _mm256_setzero_si256());
    total +=
        static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  return total;
}

}  // namespace avx2

// Each lane counts at most one hit per block, and CountRuns sums the lanes
// every 255 blocks, so no byte counter overflows.
std::size_t avx2::CountBlocks(const std::uint8_t* data, std::size_t blocks, std::uint8_t mask,
                              std::uint8_t value) {
  const V vm = Set1(mask), vv = Set1(value);
  return mask != 0xFF ? CountRuns<true>(data, blocks, vm, vv)
                      : CountRuns<false>(data, blocks, vm, vv);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

}  // namespace
#endif

std::ptrdiff_t PatternFinder::FindForward(const std::uint8_t* data, std::size_t n,
                                          std::size_t from) const {
  if (length_ == 0 || n < length_) return -1;
  const std::size_t lastStart = n - length_;
  std::size_t i = from;
#if BYTE_SCAN_SSE2
  if (vector_) {
    std::ptrdiff_t r = -1;
#if BYTE_SCAN_AVX2
    if (WideVectors() && i + 31 <= lastStart)
      r = avx2::Forward(*this, setA_.terms, offA_, setB_.terms, offB_, data, lastStart, i);
#endif
    if (r < 0 && i + 15 <= lastStart)
      r = sse2::Forward(*this, setA_.terms, offA_, setB_.terms, offB_, data, lastStart, i);
    if (r >= 0) return r;
  }
#endif
  for (; i <= lastStart; ++i)
    if (Candidate(data + i) && MatchesAt(data + i)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

std::ptrdiff_t PatternFinder::FindBackward(const std::uint8_t* data, std::size_t n,
                                           std::ptrdiff_t maxStart) const {
  if (length_ == 0 || n < length_ || maxStart < 0) return -1;
  std::ptrdiff_t i = std::min(maxStart, static_cast<std::ptrdiff_t>(n - length_));
#if BYTE_SCAN_SSE2
  if (vector_) {
    std::ptrdiff_t r = -1;
#if BYTE_SCAN_AVX2
    if (WideVectors() && i >= 31)
      r = avx2::Backward(*this, setA_.terms, offA_, setB_.terms, offB_, data, i);
#endif
    if (r < 0 && i >= 15)
      r = sse2::Backward(*this, setA_.terms, offA_, setB_.terms, offB_, data, i);
    if (r >= 0) return r;
  }
#endif
  for (; i >= 0; --i) {
    auto at = static_cast<std::size_t>(i);
    if (Candidate(data + at) && MatchesAt(data + at)) return i;
  }
  return -1;
}
