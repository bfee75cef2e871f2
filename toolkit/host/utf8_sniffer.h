// Whether a file's text is UTF-8, told from samples of it: its start and a
// few places further in, so a file whose UTF-8 comes after a start of plain
// ASCII (a log, a listing with a header) is still decoded.
//
// The text is UTF-8 when every sample is valid UTF-8 and one of them holds a
// multibyte sequence; ASCII alone is CP437 as well. A CP437 text is not taken
// for UTF-8: its accented letters (0x80..0xA5) are continuation bytes with no
// lead before them, and its box and block characters (0xB0..0xDF) are leads
// that another box character or a blank cannot continue. A sample taken from
// the middle of the file may start inside a sequence and any sample may end
// inside one; those cut ends never count against it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct TextSample {
  std::string_view bytes;
  // At the text's start: a continuation byte there has no lead anywhere.
  // Elsewhere up to three of them at the front are the end of a sequence
  // that began before the sample.
  bool atStart = false;
};

bool IsUtf8BySamples(std::span<const TextSample> samples);

// The same with its third answer: samples of ASCII alone tell nothing yet
// (Undecided), so the text of a file that grows can still be told by the
// bytes that come.
enum class Utf8Verdict { NotUtf8, Undecided, Utf8 };
Utf8Verdict Utf8VerdictOfSamples(std::span<const TextSample> samples);

// Where a file of size bytes is sampled: its first, middle and last 64 KiB
// (one span for a file of up to 64 KiB; spans that would overlap are
// joined), in the order of the file.
struct SampleSpan {
  std::int64_t offset = 0;
  std::int64_t length = 0;
};
inline constexpr std::int64_t Utf8SniffSpan = 64 * 1024;
std::vector<SampleSpan> Utf8SampleSpans(std::int64_t size);
