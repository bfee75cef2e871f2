// Design note: one pass for both bytes, 32 bytes at a time with AVX2 where
// the processor has it (chosen at run time: the program is built for every
// x86-64), else 16 with SSE2, and a plain loop elsewhere. Each byte lane of
// the two accumulators takes at most one hit per block, and the lanes are
// summed every 255 blocks, so no lane overflows. The reader thread counts a
// piece right after reading it, while it is still in the processor's cache,
// so the count costs a small part of what reading the bytes costs.
#include "toolkit/host/line_end_count.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define LINE_END_COUNT_AVX2 1
#endif
#endif

namespace {

#if defined(__SSE2__)
std::int64_t LaneSum(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}
#endif

#if LINE_END_COUNT_AVX2
bool WideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) std::int64_t WideLaneSum(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  return _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
         _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
}

// The whole 32-byte blocks of data[0..n); the bytes counted.
__attribute__((target("avx2"))) std::size_t CountWide(const std::uint8_t* data, std::size_t n,
                                                      std::int64_t& lf, std::int64_t& cr) {
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i crs = _mm256_set1_epi8('\r');
  std::size_t i = 0;
  while (n - i >= 32) {
    const std::size_t blocks = std::min<std::size_t>((n - i) / 32, 255);
    __m256i lfLanes = _mm256_setzero_si256();
    __m256i crLanes = _mm256_setzero_si256();
    for (std::size_t b = 0; b < blocks; ++b, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      lfLanes = _mm256_sub_epi8(lfLanes, _mm256_cmpeq_epi8(v, lfs));
      crLanes = _mm256_sub_epi8(crLanes, _mm256_cmpeq_epi8(v, crs));
    }
    lf += WideLaneSum(lfLanes);
    cr += WideLaneSum(crLanes);
  }
  return i;
}
#endif

}  // namespace

void CountLineEnds(const std::uint8_t* data, std::size_t n, CountedLineEnds& counted) {
  std::int64_t lf = 0, cr = 0;
  std::size_t i = 0;
#if LINE_END_COUNT_AVX2
  if (WideVectors()) i = CountWide(data, n, lf, cr);
#endif
#if defined(__SSE2__)
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  while (n - i >= 16) {
    const std::size_t blocks = std::min<std::size_t>((n - i) / 16, 255);
    __m128i lfLanes = _mm_setzero_si128();
    __m128i crLanes = _mm_setzero_si128();
    for (std::size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      lfLanes = _mm_sub_epi8(lfLanes, _mm_cmpeq_epi8(v, lfs));
      crLanes = _mm_sub_epi8(crLanes, _mm_cmpeq_epi8(v, crs));
    }
    lf += LaneSum(lfLanes);
    cr += LaneSum(crLanes);
  }
#endif
  for (; i < n; ++i) {
    lf += data[i] == '\n';
    cr += data[i] == '\r';
  }
  counted.size = std::max<std::int64_t>(counted.size, 0) + static_cast<std::int64_t>(n);
  counted.lf += lf;
  counted.cr += cr;
}
