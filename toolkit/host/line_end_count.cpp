// Design note: one pass for both bytes, 16 bytes at a time (SSE2 on x86-64,
// a plain loop elsewhere). Each byte lane of the two accumulators takes at
// most one hit per block, and the lanes are summed every 255 blocks, so no
// lane overflows. The reader thread counts a piece right after reading it,
// while it is still in the processor's cache, so the count costs a small
// part of what reading the bytes costs.
#include "toolkit/host/line_end_count.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
std::int64_t LaneSum(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}
#endif

}  // namespace

void CountLineEnds(const std::uint8_t* data, std::size_t n, CountedLineEnds& counted) {
  std::int64_t lf = 0, cr = 0;
  std::size_t i = 0;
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
