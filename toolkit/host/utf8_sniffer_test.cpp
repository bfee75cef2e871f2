/*
 * Checks the sniffer at three levels: verdicts on samples written by hand, the places where
 * Utf8SampleSpans puts samples for a given file size, and whole files built in memory that go
 * through both. In the last, SamplesOf cuts a file at those places and the verdict is taken on the
 * pieces. A TextSample only views its bytes, so the strings behind the samples have to live until
 * the verdict is given.
 */
#include "toolkit/host/utf8_sniffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/host/cp437.h"

namespace {

// A file's samples, taken where Utf8SampleSpans says.
std::vector<TextSample> SamplesOf(const std::string& file) {
  // The samples point into the file passed in, so it must outlive them; a temporary string would
  // be gone after the call.
  std::vector<TextSample> samples;
  for (const SampleSpan& s : Utf8SampleSpans(static_cast<std::int64_t>(file.size())))
    samples.push_back({std::string_view(file).substr(static_cast<std::size_t>(s.offset),
                                                     static_cast<std::size_t>(s.length)),
                       s.offset == 0});
  return samples;
}

}  // namespace

TEST(Utf8Sniffer, TellsUtf8FromCp437BySamples) {
  struct Sample {
    std::string bytes;
    bool atStart;
  };
  // The CP437 rows fail on the first byte that UTF-8 cannot have there: 0x81 in "Müller" continues
  // nothing, and in the double frame 0xC9 is a lead that 0xCD does not continue. Some literals are
  // split because a hex escape takes in all the hex digits after it: the "e" after \xE1 would
  // become part of the number.
  const struct {
    const char* what;
    std::vector<Sample> samples;
    bool utf8;
  } cases[] = {
      {"no samples", {}, false},
      {"an empty file", {{"", true}}, false},
      {"ASCII everywhere is CP437 as well", {{"plain\r\n", true}, {"text\n", false}}, false},
      {"UTF-8 in the first sample", {{"M\xC3\xBCnchen", true}, {"ascii", false}}, true},
      {"UTF-8 only after an ASCII start",
       {{"log start\n", true}, {"ascii\n", false}, {"Z\xC5\xBC\xC3\xB3\xC5\x82w\n", false}},
       true},
      {"CP437 letters",
       {{"M\x81ller, Gr\x94\xE1"
         "e\r\n",
         true}},
       false},
      {"CP437 letters only further in", {{"ascii\r\n", true}, {"Caf\x82\r\n", false}}, false},
      {"a CP437 table",
       {{"\xDA\xC4\xC4\xC2\xC4\xC4\xBF\r\n\xB3 a\xB3 b\xB3\r\n\xC0\xC4\xC4\xC1\xC4\xC4\xD9", true}},
       false},
      {"a CP437 double frame", {{"\xC9\xCD\xCD\xBB", true}}, false},
      {"UTF-8 at the start, a CP437 byte further in",
       {{"\xC3\xBC", true}, {"ascii", false}, {"x\x84y", false}},
       false},
      {"a sample starting inside a sequence",
       {{"ascii", true}, {"\xBC\x80 \xE2\x82\xAC", false}},
       true},
      {"the text's start inside no sequence", {{"\xBC\x80 \xE2\x82\xAC", true}}, false},
      {"more continuation bytes than a sequence has",
       {{"ascii", true}, {"\x80\x80\x80\x80 \xE2\x82\xAC", false}},
       false},
      {"a sample ending inside a sequence", {{"\xC3\xBC ab \xE2\x82", true}}, true},
      {"a cut sequence alone is no sign of UTF-8",
       {{"ascii", true},
        {"\x82"
         "ab\xE2",
         false}},
       false},
      {"a sequence broken inside a sample", {{"\xC3\xBC \xC3 x", true}}, false},
      {"an overlong form", {{"\xC3\xBC\xC1\x9B", true}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TextSample> samples;
    // Taken by reference because the TextSample views the string of the row; a copy made for the
    // loop would be gone before the verdict is asked for.
    for (const Sample& s : c.samples) samples.push_back({s.bytes, s.atStart});
    EXPECT_EQ(IsUtf8BySamples(samples), c.utf8);
  }
}

// ASCII alone leaves the question open for the bytes a growing file adds.
TEST(Utf8Sniffer, AsciiAloneIsUndecided) {
  // Rows that IsUtf8BySamples answers with a plain false are told apart here: no samples, ASCII
  // and a cut sequence are Undecided, and only a byte that breaks UTF-8 gives NotUtf8.
  const struct {
    const char* what;
    std::vector<TextSample> samples;
    Utf8Verdict verdict;
  } cases[] = {
      {"no samples", {}, Utf8Verdict::Undecided},
      {"ASCII everywhere", {{"plain\r\n", true}, {"text\n", false}}, Utf8Verdict::Undecided},
      {"a sequence cut at the end", {{"ascii \xC3", true}}, Utf8Verdict::Undecided},
      {"UTF-8 further in", {{"ascii", true}, {"\xC5\xBC", false}}, Utf8Verdict::Utf8},
      {"a CP437 letter", {{"ascii", true}, {"Caf\x82", false}}, Utf8Verdict::NotUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8VerdictOfSamples(c.samples), c.verdict);
  }
}

// ASCII is passed over in words: a character anywhere among it, at any
// alignment and at the very end, is still seen.
TEST(Utf8Sniffer, ACharacterAmongAsciiIsSeenWhereverItLies) {
  const struct {
    const char* bytes;
    Utf8Verdict verdict;
  } characters[] = {
      {"\xC5\xBC", Utf8Verdict::Utf8},
      {"\x82", Utf8Verdict::NotUtf8},
      {"\xE2\x82", Utf8Verdict::Undecided},  // cut: only at the end
  };
  for (const auto& c : characters) {
    // Up to 20 bytes in front put the character at each of the eight places in a word, in the
    // first word and in the second. The counts after it leave it at the very end, or with less
    // than, exactly or more than a word of ASCII behind.
    for (std::size_t before = 0; before <= 20; ++before) {
      for (std::size_t after : {0, 1, 7, 8, 9, 16}) {
        // With a "b" after it, E2 82 would be a broken sequence and no longer a cut one, and the
        // verdict would be NotUtf8.
        if (c.verdict == Utf8Verdict::Undecided && after > 0) continue;
        const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'b');
        SCOPED_TRACE(testing::Message()
                     << "byte " << static_cast<int>(static_cast<unsigned char>(c.bytes[0]))
                     << " after " << before << " ASCII, before " << after);
        const TextSample sample{text, true};
        EXPECT_EQ(Utf8VerdictOfSamples(std::span(&sample, 1)), c.verdict);
      }
    }
  }
}

TEST(Utf8Sniffer, SamplesTheStartTheMiddleAndTheEnd) {
  constexpr std::int64_t K = 1024;
  // At 192 KiB the spans start at 0, 64 and 128 KiB, each just where the one before ends, and
  // become one. At 200 KiB gaps of 4 KiB lie between them and they stay three.
  const struct {
    std::int64_t size;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  } cases[] = {
      {0, {}},
      {100, {{0, 100}}},
      {64 * K, {{0, 64 * K}}},
      {100 * K, {{0, 100 * K}}},  // the three overlap
      {192 * K, {{0, 192 * K}}},  // they meet
      {200 * K, {{0, 64 * K}, {68 * K, 64 * K}, {136 * K, 64 * K}}},
      {1024 * K, {{0, 64 * K}, {480 * K, 64 * K}, {960 * K, 64 * K}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::pair<std::int64_t, std::int64_t>> got;
    for (const SampleSpan& s : Utf8SampleSpans(c.size)) got.emplace_back(s.offset, s.length);
    EXPECT_EQ(got, c.spans);
  }
}

// Whole files: one whose UTF-8 begins after 64 KiB of ASCII is UTF-8 by its
// samples (not by its first 64 KiB alone); a CP437 file with box lines and
// letters further in is not; a UTF-8 file whose samples cut its sequences
// at both ends is.
TEST(Utf8Sniffer, FilesByTheirSamples) {
  const std::string late =
      "Gr\xC3\xBC\xC3\x9F"
      "e, \xE6\x97\xA5";
  // At 300 KiB the samples start at 0, 118 and 236 KiB. The places written to below are chosen by
  // this: 150 KiB lies in the middle sample, 250 and 299 KiB in the last. Each replacement has the
  // length of what it replaces, so the size and the samples stay the same.
  std::string lateUtf8(300 * 1024, 'x');
  for (std::size_t i = 80; i < lateUtf8.size(); i += 81) lateUtf8[i] = '\n';
  lateUtf8.replace(250 * 1024, late.size(), late);
  EXPECT_FALSE(IsUtf8Text(std::string_view(lateUtf8).substr(0, Utf8SampleSize)));
  EXPECT_TRUE(IsUtf8BySamples(SamplesOf(lateUtf8)));

  std::string cp437 = lateUtf8;
  // Blanks out the UTF-8 text, so that the verdicts below rest on the CP437 bytes alone.
  cp437.replace(250 * 1024, late.size(), std::string(late.size(), ' '));
  const std::string table = "\xDA\xC4\xBF M\x81ll";
  cp437.replace(150 * 1024, table.size(), table);
  EXPECT_FALSE(IsUtf8BySamples(SamplesOf(cp437)));
  cp437.replace(150 * 1024, table.size(), std::string(table.size(), ' '));
  EXPECT_FALSE(IsUtf8BySamples(SamplesOf(cp437)));  // ASCII alone
  // Now only the last sample holds anything but ASCII.
  cp437.replace(299 * 1024, 4, "\xC9\xCD\xCD\xBB");
  EXPECT_FALSE(IsUtf8BySamples(SamplesOf(cp437)));

  // Sequences of three bytes do not divide 64 KiB evenly, so samples cut them. After the last byte
  // is dropped the file is exactly 500 KiB: the first sample ends after a lone E2, the middle one
  // starts at the third byte of a sequence, and the last starts at a second byte and ends after E2
  // 82.
  std::string euros;
  while (euros.size() < 500 * 1024 + 1) euros += "\xE2\x82\xAC";
  euros.pop_back();  // the last sequence cut too
  const std::vector<TextSample> samples = SamplesOf(euros);
  ASSERT_EQ(samples.size(), 3u);
  // Makes sure that the middle sample really starts inside a sequence, without which the check
  // below would not show that such a start is accepted.
  EXPECT_NE(static_cast<unsigned char>(samples[1].bytes[0]), 0xE2);
  EXPECT_TRUE(IsUtf8BySamples(samples));
}
