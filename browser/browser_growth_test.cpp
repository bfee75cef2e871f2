// The browser over files that grow, spools that arrive, follow mode and a
// formatter's markup in the rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "browser/command_codes.h"
#include "browser/testing/browse_test_window.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

constexpr std::uint8_t TextAttr = 0x30;  // colour pair 0: black on cyan

std::string Pad(std::string s, std::size_t n = 78) {
  s.resize(n, ' ');
  return s;
}

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

void Append(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

// Moving to the end takes the size again: lines appended since the open
// show, and the line number counts them.
TEST(BrowserGrowth, TheEndTakesTheSizeAgain) {
  TempDir dir;
  const std::string log = dir.Write("app.log", Lines(1, 30));
  BrowseTestWindow w;
  ASSERT_TRUE(w.Open(log));
  w.B().Lines().SetLineEndRule(UnixLineEnds);
  EXPECT_EQ(w.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(w.B().LineCount(), 31);
  Append(log, Lines(31, 40));
  EXPECT_EQ(w.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(w.B().LineCount(), 41);
  EXPECT_EQ(w.B().LastPos(), static_cast<std::int64_t>(Lines(1, 40).size()) - 1);
  bool shown = false;
  for (int r = 1; r <= w.Rows(); ++r) shown = shown || w.Text(r) == Pad("line 40");
  EXPECT_TRUE(shown);
  // A page down with the end in view takes it again too.
  Append(log, Lines(41, 41));
  EXPECT_EQ(w.Run({KeyPgDn}), CmdQuit);
  EXPECT_EQ(w.B().LastPos(), static_cast<std::int64_t>(Lines(1, 41).size()) - 1);
}

// A spool shows what has arrived, the command loop shows more as it
// arrives, and once the input has ended nothing is said to arrive.
TEST(BrowserGrowth, ASpoolIsShownWhileItArrives) {
  TempDir dir;
  ScopedEnv env("TMPDIR", dir.Path());
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(p[0]));
  ASSERT_EQ(::write(p[1], "first\n", 6), 6);
  while (spool.Size() < 6) spool.WaitForMore(0, 100);
  BrowseTestWindow w;
  w.B().OpenSpool(spool, "(standard input)");
  ASSERT_EQ(w.B().LastError(), 0);
  EXPECT_EQ(w.B().FileName(), "(standard input)");
  EXPECT_TRUE(w.B().Arriving());
  std::thread producer([&] {
    ASSERT_EQ(::write(p[1], "second\n", 7), 7);
    ::close(p[1]);
  });
  // The loop waits for more before the key is read; the key comes once the
  // input has ended, so the rows show everything.
  while (spool.Status().Arriving()) spool.WaitForMore(spool.Size(), 100);
  producer.join();
  EXPECT_EQ(w.Run({}), CmdQuit);
  EXPECT_FALSE(w.B().Arriving());
  EXPECT_EQ(w.Text(1), Pad("first"));
  EXPECT_EQ(w.Text(2), Pad("second"));
  spool.Close();
}

// Follow mode goes to the end, and a key typed ends it (Esc taken, any
// other key left for the next command).
TEST(BrowserGrowth, FollowModeEndsOnAKey) {
  TempDir dir;
  const std::string log = dir.Write("app.log", Lines(1, 100));
  BrowseTestWindow w;
  ASSERT_TRUE(w.Open(log));
  w.B().Lines().SetLineEndRule(UnixLineEnds);
  w.B().StuffCommand(CmdFollow);
  EXPECT_EQ(w.Run({KeyEsc}), CmdQuit);  // the first Esc ends follow mode, the second the window
  EXPECT_FALSE(w.B().Following());
  EXPECT_EQ(w.B().LineCount(), 101);
  EXPECT_EQ(w.B().TopLine(), 101 - (w.Rows() - 1));
}

// Overstrikes and colour sequences: shown as bold, underline and colour,
// taking no column; Ctrl-Q Ctrl-O shows their bytes instead.
TEST(BrowserMarkup, FormattersMarkupInTheRows) {
  TempDir dir;
  const std::string page = "N\bNA\bAM\bME\bE\n_\bu_\bl x\n\x1b[31mred\x1b[m plain\n";
  BrowseTestWindow w;
  ASSERT_TRUE(w.Open(dir.Write("page", page)));
  EXPECT_EQ(w.Run({}), CmdQuit);
  EXPECT_EQ(w.Text(1), Pad("NAME"));
  EXPECT_EQ(w.Text(2), Pad("ul x"));
  EXPECT_EQ(w.Text(3), Pad("red plain"));
  EXPECT_NE(w.TextAttr(1, 1), TextAttr);     // bold
  EXPECT_NE(w.TextAttr(2, 1), TextAttr);     // underlined
  EXPECT_EQ(w.TextAttr(2, 3), TextAttr);     // the blank after them is plain
  EXPECT_EQ(w.TextAttr(3, 1) & 0x0F, 0x04);  // red on the window's background
  EXPECT_EQ(w.TextAttr(3, 1) & 0xF0, TextAttr & 0xF0);
  EXPECT_EQ(w.TextAttr(3, 5), TextAttr);
  // End counts cells: the longest row is 9 columns, so nothing scrolls.
  EXPECT_EQ(w.Run({KeyEnd}), CmdQuit);
  EXPECT_EQ(w.B().HorizOffset(), 0);
  w.B().StuffCommand(CmdToggleMarkup);
  EXPECT_EQ(w.Run({}), CmdQuit);
  EXPECT_EQ(w.Text(1), Pad("N\bNA\bAM\bME\bE"));
  EXPECT_EQ(w.TextAttr(1, 1), TextAttr);
}

// A file without markup is shown byte for byte, escapes as their glyphs.
TEST(BrowserMarkup, NoMarkupWhereTheStartHoldsNone) {
  TempDir dir;
  std::string data = "plain text\n" + std::string(70000, 'x') + "\n\x1b[31mlate\n";
  BrowseTestWindow w;
  ASSERT_TRUE(w.Open(dir.Write("plain", data)));
  EXPECT_FALSE(w.B().Lines().ShowsMarkup());
}

// What the first bytes could not tell, the bytes that come tell: the
// decoding after a start of ASCII alone, the rule and the markup while the
// start is shorter than their sample. A choice set by hand stays.
TEST(BrowserGrowth, TheNewBytesTellWhatTheStartCouldNot) {
  TempDir dir;
  const std::string log = dir.Write("app.log", "plain\n");
  BrowseTestWindow w;
  ASSERT_TRUE(w.Open(log));
  EXPECT_FALSE(w.B().Lines().Utf8Display());
  Append(log, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n");
  EXPECT_EQ(w.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_TRUE(w.B().Lines().Utf8Display());
  EXPECT_EQ(w.TextUtf8(2).substr(0, 10), "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
  const std::string page = dir.Write("page", "plain\n");
  BrowseTestWindow m;
  ASSERT_TRUE(m.Open(page));
  EXPECT_FALSE(m.B().Lines().ShowsMarkup());
  Append(page, "B\bBo\bold\n");
  EXPECT_EQ(m.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_TRUE(m.B().Lines().Markup().overstrike);
  EXPECT_EQ(m.Text(2), Pad("Bold"));
  EXPECT_NE(m.TextAttr(2, 1), TextAttr);  // bold

  // A start with no line end yet: the rule comes with the first ones.
  const std::string part = dir.Write("part.txt", "no end yet");
  BrowseTestWindow p;
  ASSERT_TRUE(p.Open(part));
  const LineEndRule first = p.B().LineEnds();
  Append(part, " a\nb\nc\n");
  EXPECT_EQ(p.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(p.B().LineEnds(), UnixLineEnds);
  EXPECT_NE(first, UnixLineEnds);
  EXPECT_EQ(p.B().LineCount(), 4);

  // Decoding switched by hand, or a CP437 byte seen, is not chosen again.
  const std::string hand = dir.Write("hand.txt", "plain\n");
  BrowseTestWindow h;
  ASSERT_TRUE(h.Open(hand));
  for (int i = 0; i < 2; ++i) {
    h.B().StuffCommand(CmdToggleUtf8);
    EXPECT_EQ(h.Run({}), CmdQuit);
  }
  Append(hand, "\xC5\xBC\n");
  EXPECT_EQ(h.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_FALSE(h.B().Lines().Utf8Display());
  const std::string cp = dir.Write("cp.txt", "Caf\x82\n");
  BrowseTestWindow c;
  ASSERT_TRUE(c.Open(cp));
  Append(cp, "\xC5\xBC\n");
  EXPECT_EQ(c.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_FALSE(c.B().Lines().Utf8Display());
}
