/*
 * Checks the decoder from outside by feeding it terminal bytes and comparing the items it puts
 * out. Table cases go through Keys and ExpectTable, which take a new decoder for each input, so no
 * case inherits pending bytes from another. The tests of split input, mouse reports and typed
 * characters drive a KeyDecoder themselves, because they need several Feed calls or fields that
 * Keys throws away. Where a sequence must vanish, a plain x often follows it: a lone 0x2D78 shows
 * that nothing leaked and that decoding went on. The random test at the end accepts only codes
 * that IsDecodedKey knows.
 */
#include "toolkit/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/host/unicode_text.h"

namespace {

std::vector<KeyCode> Keys(std::string_view bytes, bool expire = true) {
  KeyDecoder d;
  std::vector<DecodedInput> out;
  d.Feed(bytes, out);
  if (expire) d.Expire(out);
  std::vector<KeyCode> keys;
  // A mouse report becomes 0xFFFF, the value of NoKey, so a test that expects an empty result also
  // rules out stray mouse reports.
  for (const auto& i : out) keys.push_back(i.isMouse ? 0xFFFF : i.key);
  return keys;
}

struct Case {
  const char* bytes;
  KeyCode key;
};

// Each input must give exactly one key: the whole vector is compared, so an extra key fails as
// well as a wrong one.
void ExpectTable(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    std::vector<KeyCode> want{c.key};
    EXPECT_EQ(Keys(c.bytes), want) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, SingleBytes) {
  // The low byte of these codes is the character and the high byte the key's scan code: "a" is
  // 0x61 on key 0x1E. Both 0x7F and 0x08 must give Backspace, 0x0E08, since terminals differ in
  // which one they send.
  ExpectTable({{"a", 0x1E61},
               {"A", 0x1E41},
               {"0", 0x0B30},
               {"9", 0x0A39},
               {" ", 0x3920},
               {"!", 0x0221},
               {"/", 0x352F},
               {"~", 0x297E},
               {"\x0b", 0x250B},
               {"\x01", 0x1E01},
               {"\x1a", 0x2C1A},
               {"\x03", 0x2E03},
               {"\r", 0x1C0D},
               {"\n", 0x240A},
               {"\t", 0x0F09},
               {"\x7f", 0x0E08},
               {"\x08", 0x0E08},
               {"\x1c", 0x2B1C}});
  // A NUL would end the C strings of the table at once, so this byte needs a string with an
  // explicit length.
  EXPECT_EQ(Keys(std::string("\0", 1)), std::vector<KeyCode>{0x0300});
}

TEST(KeyDecoder, AltKeysAndEscAlone) {
  // The literals before 1 and 0 are split because a hex escape takes in every hex digit that
  // follows: unsplit, the digit would become part of the escape. The last entry is an unfinished
  // sequence, which Expire settles as Alt-[.
  ExpectTable({{"\x1bh", 0x2300},
               {"\x1bH", 0x2300},
               {"\x1b"
                "1",
                0x7800},
               {"\x1b"
                "0",
                0x8100},
               {"\x1b-", 0x8200},
               {"\x1b\x7f", 0x0E00},
               {"\x1b\r", 0x1C00},
               {"\x1b", KeyEsc},
               {"\x1b[", 0x1A00}});
  // The second ESC could still begin an Alt form such as ESC ESC [A, so only Expire can settle the
  // pair as two Esc keys.
  EXPECT_EQ(Keys("\x1b\x1b"), (std::vector<KeyCode>{KeyEsc, KeyEsc}));
  // Without the timeout a lone ESC waits.
  EXPECT_TRUE(Keys("\x1b", false).empty());
}

TEST(KeyDecoder, XtermAndVteCursorAndFunctionKeys) {
  // The number after the semicolon is 1 plus Shift 1, Alt 2, Ctrl 4. So 6 is Ctrl+Shift, and on a
  // cursor key it gives the code of Ctrl alone: "1;6D" and "1;5D" are both 0x7300. Shift alone
  // leaves the cursor key plain, while a function key has its own Shift code.
  ExpectTable({{"\x1b[A", KeyUp},       {"\x1bOA", KeyUp},      {"\x1b[D", KeyLeft},
               {"\x1b[1;5D", 0x7300},   {"\x1b[1;5C", 0x7400},  {"\x1b[1;5A", 0x8D00},
               {"\x1b[1;3B", 0xA000},   {"\x1b[1;2A", KeyUp},   {"\x1b[1;6D", 0x7300},
               {"\x1b[H", KeyHome},     {"\x1bOH", KeyHome},    {"\x1b[F", KeyEnd},
               {"\x1b[1;5H", 0x7700},   {"\x1b[1;5F", 0x7500},  {"\x1b[2~", KeyIns},
               {"\x1b[3~", KeyDel},     {"\x1b[3;5~", 0x9300},  {"\x1b[5~", KeyPgUp},
               {"\x1b[6~", KeyPgDn},    {"\x1b[5;5~", 0x8400},  {"\x1b[6;5~", 0x7600},
               {"\x1b[6;3~", 0xA100},   {"\x1bOP", KeyF1},      {"\x1bOS", 0x3E00},
               {"\x1b[1;2P", 0x5400},   {"\x1b[1;5Q", 0x5F00},  {"\x1b[1;3R", 0x6A00},
               {"\x1b[15~", 0x3F00},    {"\x1b[17~", 0x4000},   {"\x1b[21~", 0x4400},
               {"\x1b[23~", 0x8500},    {"\x1b[24~", 0x8600},   {"\x1b[24;2~", 0x8800},
               {"\x1b[24;5~", 0x8A00},  {"\x1b[24;3~", 0x8C00}, {"\x1b[15;2~", 0x5800},
               {"\x1b[Z", KeyShiftTab}, {"\x1bOM", KeyEnter},   {"\x1b[E", 0x4C00}});
}

TEST(KeyDecoder, TmuxAndLinuxConsoleForms) {
  // In the Linux console form the second bracket does not end the sequence; the letter after it
  // chooses the key, so E gives F5 just as "15~" does.
  ExpectTable({{"\x1b[1~", KeyHome},
               {"\x1b[4~", KeyEnd},
               {"\x1b[[A", KeyF1},
               {"\x1b[[E", 0x3F00},
               {"\x1b[11~", KeyF1},
               {"\x1b[14~", 0x3E00}});
}

TEST(KeyDecoder, RxvtForms) {
  // Here the last byte carries the modifier: ^ is Ctrl, $ is Shift and @ is both. An ESC in front
  // of the whole sequence means Alt, so ESC ESC [6~ gives 0xA100, the same as xterm's "6;3~".
  ExpectTable({{"\x1b[7~", KeyHome},
               {"\x1b[8~", KeyEnd},
               {"\x1b[5^", 0x8400},
               {"\x1b[5@", 0x8400},
               {"\x1b[6^", 0x7600},
               {"\x1b[7^", 0x7700},
               {"\x1b[3$", KeyDel},
               {"\x1bOd", 0x7300},
               {"\x1bOc", 0x7400},
               {"\x1b[a", KeyUp},
               {"\x1b[11^", 0x5E00},
               {"\x1b[23$", 0x8700},
               {"\x1b[25~", 0x5600},
               {"\x1b[34~", 0x5D00},
               {"\x1b\x1b[A", 0x9800},
               {"\x1b\x1b[6~", 0xA100}});
}

TEST(KeyDecoder, CombinationsWithoutPcCodesAreDropped) {
  // These must not fall back to a simpler key. Modifier 7 is Ctrl+Alt (1 + 2 + 4), and Ctrl+Shift,
  // which a cursor key accepts, has no code on a function key.
  for (const char* s : {"\x1b[1;7A", "\x1b[1;6P", "\x1b[15;6~", "\x1b[3;7~", "\x1b[11@"}) {
    EXPECT_TRUE(Keys(s).empty()) << testing::PrintToString(std::string(s));
  }
}

TEST(KeyDecoder, Utf8BecomesCp437OrATypedCharacterOrIsDropped) {
  EXPECT_EQ(Keys("\xc3\xa4"), std::vector<KeyCode>{0x0084});      // ä
  EXPECT_EQ(Keys("\xe2\x94\x80"), std::vector<KeyCode>{0x00C4});  // ─
  // A character CP437 lacks comes with its character.
  for (const char32_t c : {U'€', U'ę', U'λ', U'ж', U'日', U'\U0001F600'}) {
    std::string utf8;
    AppendUtf8(utf8, c);
    KeyDecoder d;
    std::vector<DecodedInput> out;
    d.Feed(utf8, out);
    ASSERT_EQ(out.size(), 1u);
    // The key is the same for all of these characters, so only ch tells them apart.
    EXPECT_EQ(out[0].key, TypedCharKey);
    EXPECT_EQ(out[0].ch, c);
  }
  // What would show as a placeholder never becomes a key.
  EXPECT_TRUE(Keys("\xc2\x85").empty());                       // a C1 control
  EXPECT_TRUE(Keys("\xe2\x80\xae").empty());                   // a bidirectional override
  EXPECT_TRUE(Keys("\xc3").empty());                           // cut short
  // The byte that breaks a UTF-8 sequence is not swallowed with it but decoded afresh.
  EXPECT_EQ(Keys("\xc3x"), std::vector<KeyCode>{0x2D78});      // invalid, then x
  EXPECT_EQ(Keys("\x80\xffz"), std::vector<KeyCode>{0x2C7A});  // stray bytes
  // Decoded without a check, these two bytes would give 0x2F, the slash.
  EXPECT_TRUE(Keys("\xc0\xaf").empty());                       // overlong
}

TEST(KeyDecoder, SplitReadsJoin) {
  const std::string seq = "a\x1b[1;5D\x1bOP\xc3\xa4\x1b[<0;10;5M";
  // Cuts at every position, both ends included, where one piece is empty. Expire is not called, so
  // the items must come from Feed alone.
  for (std::size_t cut = 0; cut <= seq.size(); ++cut) {
    KeyDecoder d;
    std::vector<DecodedInput> out;
    d.Feed(seq.substr(0, cut), out);
    d.Feed(seq.substr(cut), out);
    ASSERT_EQ(out.size(), 5u) << cut;
    EXPECT_EQ(out[1].key, 0x7300);
    EXPECT_EQ(out[3].key, 0x0084);
    EXPECT_TRUE(out[4].isMouse);
    EXPECT_FALSE(d.Pending());
  }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  EXPECT_EQ(Keys("\x1b[99~x"), std::vector<KeyCode>{0x2D78});
  EXPECT_EQ(Keys("\x1b[?1;2cx"), std::vector<KeyCode>{0x2D78});    // a device answer
  EXPECT_EQ(Keys("\x1b[I\x1b[Ox"), std::vector<KeyCode>{0x2D78});  // focus reports
  EXPECT_EQ(Keys("\x1bOzx"), std::vector<KeyCode>{0x2D78});
  EXPECT_EQ(Keys("\x1b[1;5\x1b[A"), std::vector<KeyCode>{KeyUp});  // broken off by ESC
  EXPECT_EQ(Keys("\x1b[" + std::string(100, '1') + "~x"), std::vector<KeyCode>{0x2D78});
  KeyDecoder d;  // an overlong one split across reads
  std::vector<DecodedInput> out;
  // The dropping has to last across the two reads until the final ~; otherwise the digits of the
  // second piece would come out as typed keys.
  d.Feed("\x1b[" + std::string(70, ';'), out);
  d.Feed(std::string(70, '2') + "~x", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, 0x2D78);
}

// Each kind of CSI sequence takes only its own shape of parameters; any
// other is dropped whole, and the byte after it still comes.
TEST(KeyDecoder, CsiSequencesOfTheWrongShapeAreDroppedWhole) {
  for (const char* s : {
           "\x1b[1:5A",           // a sub-parameter
           "\x1b[1 A",            // an intermediate byte
           "\x1b[1;<5A",          // a prefix after the numbers
           "\x1b[>0;276;0c",      // a device answer with the '>' prefix
           "\x1b[=1A",            // another private prefix
           "\x1b[1;1;1;1;1~",     // five numbers
           "\x1b[3;5;1~",         // three numbers on a tilde key
           "\x1b[;5~",            // no key number
           "\x1b[5;5^",           // a modifier besides rxvt's suffix
           "\x1b[99^",            // an unknown key with rxvt's suffix
           "\x1b[1a",             // rxvt's Shift+cursor takes no numbers
           "\x1b[1Z",             // nor does Shift-Tab
           "\x1b\x1b[Z",          // which has no Alt form
           "\x1b[2;5A",           // a cursor key numbered 2
           "\x1b[1;5;1A",         // three numbers on a letter key
           "\x1b[1;9999999A",     // a modifier past any bound
           "\x1b[<0;1;1~",        // a mouse report with another final
           "\x1b[<0;1;9999999M",  // a position past any bound
           "\x1b[<0;1;1;1M",      // four numbers in a mouse report
       }) {
    // If decoding gave up at the offending byte, the rest of the sequence, such as "5A", would
    // arrive as typed keys before the x.
    EXPECT_EQ(Keys(std::string(s) + "x"), std::vector<KeyCode>{0x2D78})
        << testing::PrintToString(std::string(s));
  }
}

TEST(KeyDecoder, MouseReports) {
  struct M {
    const char* bytes;
    MouseReport want;
  };
  using A = MouseReport::Action;
  // A report gives button, column, row, but the struct holds the row first: "0;10;5" is row 5,
  // column 10. In the button number 32 marks motion and 64 the wheel, so 35 is motion with button
  // 3, none. X10 sends each value plus 32 as one byte: a space is button 0 and ! is position 1.
  const M cases[] = {
      {"\x1b[<0;10;5M", {A::Press, 0, 5, 10}},
      {"\x1b[<2;1;1M", {A::Press, 2, 1, 1}},
      {"\x1b[<0;10;5m", {A::Release, 0, 5, 10}},
      {"\x1b[<32;11;5M", {A::Motion, 0, 5, 11}},
      {"\x1b[<35;11;5M", {A::Motion, 3, 5, 11}},
      {"\x1b[<64;3;4M", {A::WheelUp, 3, 4, 3}},
      {"\x1b[<65;3;4M", {A::WheelDown, 3, 4, 3}},
      {"\x1b[<16;200;50M", {A::Press, 0, 50, 200}},  // Ctrl held: still a press
      {"\x1b[M !!", {A::Press, 0, 1, 1}},            // X10
      {"\x1b[M#!!", {A::Release, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    std::vector<DecodedInput> out;
    d.Feed(c.bytes, out);
    ASSERT_EQ(out.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_TRUE(out[0].isMouse);
    EXPECT_EQ(out[0].mouse, c.want) << testing::PrintToString(std::string(c.bytes));
  }
  // Wheel code 66, button code 128 and a report without a row give neither a key nor a mouse item.
  EXPECT_TRUE(Keys("\x1b[<66;3;4M\x1b[<128;1;1M\x1b[<0;1M").empty());
}

TEST(KeyDecoder, RandomBytesGiveOnlyTableKeys) {
  // The fixed seed makes every run use the same bytes, so a failure can be repeated.
  std::mt19937 rng(12345);
  // Bytes that occur in real sequences, drawn two times in three; wholly random bytes would seldom
  // get past the first steps of a sequence.
  const std::string alphabet = "\x1b[O;0123456789~$^@<ABCDHFPQRSZMmabcd\xc3\xa4\xe2\x94 \r\x7f";
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d;
    std::vector<DecodedInput> out;
    int pieces = 1 + static_cast<int>(rng() % 4);
    for (int p = 0; p < pieces; ++p) {
      std::string bytes;
      int len = static_cast<int>(rng() % 24);
      for (int i = 0; i < len; ++i) {
        bytes +=
            rng() % 3 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
      }
      d.Feed(bytes, out);
    }
    d.Expire(out);
    EXPECT_FALSE(d.Pending());
    for (const auto& i : out) {
      if (!i.isMouse) {
        ASSERT_TRUE(IsDecodedKey(i.key)) << std::hex << i.key;
      }
    }
  }
}

}  // namespace
