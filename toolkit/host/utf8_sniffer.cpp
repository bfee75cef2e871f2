// Telling UTF-8 from CP437 by samples of a file (the rule: utf8_sniffer.h).
#include "toolkit/host/utf8_sniffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/host/unicode_text.h"

namespace {

bool IsContinuation(std::uint8_t b) {
  return (b & 0xC0) == 0x80;
}

enum class Verdict { Invalid, AsciiOnly, Multibyte };

Verdict Judge(const TextSample& sample) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.bytes.data());
  const std::size_t size = sample.bytes.size();
  std::size_t i = 0;
  // A sequence has at most three continuation bytes, so a fourth at the front cannot be the rest
  // of one and is left for the decoder to refuse.
  if (!sample.atStart)
    while (i < size && i < 3 && IsContinuation(bytes[i])) ++i;
  bool multibyte = false;
  while (i < size) {
    // ASCII, the common case, eight bytes at a time and without a call.
    std::uint64_t word = 0;
    // Tests the top bit of eight bytes at once, which needs no particular byte order; memcpy
    // allows any alignment. A word that holds such a bit is left to the code below, as are the
    // last bytes that fill no word.
    while (i + sizeof word <= size) {
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080) != 0) break;
      i += sizeof word;
    }
    if (i < size && bytes[i] < 0x80) {
      ++i;
      continue;
    }
    if (i >= size) break;
    const Utf8Char c = DecodeUtf8Char(bytes + i, size - i);
    // Cut comes only at the sample's end. It does not set multibyte, so "ascii" followed by a lone
    // 0xC3 is still AsciiOnly.
    if (c.status == Utf8Status::Cut) break;
    if (c.status == Utf8Status::Invalid) return Verdict::Invalid;
    multibyte = true;
    i += c.length;
  }
  return multibyte ? Verdict::Multibyte : Verdict::AsciiOnly;
}

}  // namespace

Utf8Verdict Utf8VerdictOfSamples(std::span<const TextSample> samples) {
  bool multibyte = false;
  for (const TextSample& s : samples) {
    const Verdict v = Judge(s);
    // One invalid sample outweighs multibyte sequences found in the others.
    if (v == Verdict::Invalid) return Utf8Verdict::NotUtf8;
    if (v == Verdict::Multibyte) multibyte = true;
  }
  return multibyte ? Utf8Verdict::Utf8 : Utf8Verdict::Undecided;
}

bool IsUtf8BySamples(std::span<const TextSample> samples) {
  return Utf8VerdictOfSamples(samples) == Utf8Verdict::Utf8;
}

std::vector<SampleSpan> Utf8SampleSpans(std::int64_t size) {
  std::vector<SampleSpan> spans;
  if (size <= 0) return spans;
  const std::int64_t span = std::min(size, Utf8SniffSpan);
  // Centred on the middle of the file: for 200 KiB it starts at 100 - 32 = 68 KiB.
  const std::int64_t middle = std::clamp(size / 2 - span / 2, std::int64_t{0}, size - span);
  for (const std::int64_t offset : {std::int64_t{0}, middle, size - span}) {
    // Spans that only touch are joined too. For 100 KiB the offsets are 0, 18 and 36 KiB, and the
    // one span grows from 64 to 82 and then 100 KiB.
    if (!spans.empty() && offset <= spans.back().offset + spans.back().length)
      spans.back().length = offset + span - spans.back().offset;
    else
      spans.push_back({offset, span});
  }
  return spans;
}
