/*
 * Tests a Browser from creation to closing input: how it gets its pages from a byte budget, what
 * opening a file resets or keeps, how prompts are answered, and when the status and page hooks
 * run. Most tests drive a BrowseTestWindow, where Open loads a file written to a TempDir, Run
 * feeds keys, and the state is then read back through B(). The creation and page tests call Create
 * on their own Browser instead. Several tests reopen or recreate the same object on purpose, since
 * leftovers from the previous use are what they look for, so the order of their steps matters.
 */
#include "browser/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "browser/browse_key_table.h"
#include "browser/testing/browse_test_window.h"
#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

ColorSet Colours() {
  ColorSet c;
  GetColorSet(c);
  return c;
}

TEST(BrowserCreate, FromAHeapBudget) {
  VirtualScreen vs;
  ResetBrowseCommands();
  Browser b;
  // The budget buys whole pages only: one byte short of three page costs gives two pages, which is
  // also the smallest number accepted.
  ASSERT_TRUE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 3 * PageCost - 1));
  EXPECT_EQ(b.File().Pages().size(), 2u);
  // Create adds bit 0x08 to the options passed in: 0x0103 becomes 0x010B.
  EXPECT_EQ(b.Options(), 0x010Bu);
  EXPECT_EQ(b.BrowseOptions(), DefaultBrowseOptions);
  // Both edges belong to the window, so columns 2 to 79 give 79 - 2 + 1 = 78.
  EXPECT_EQ(b.BrowseWidth(), 78);
  EXPECT_EQ(b.PrinterNumber(), 1);
  EXPECT_EQ(b.ErrorSource(), 9);
  EXPECT_EQ(b.BlockColor().colour, Colours()[15].colour);
  EXPECT_EQ(b.MarkerColor().colour, Colours()[16].colour);
  EXPECT_EQ(b.FoundColor().colour, Colours()[5].colour);
  ASSERT_TRUE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 100'000'000));
  EXPECT_EQ(b.File().Pages().size(), 500u);
  // The largest free block caps the budget.
  SetMemoryFigures(10 * PageCost, 10 * PageCost);
  ASSERT_TRUE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 100'000'000));
  EXPECT_EQ(b.File().Pages().size(), 10u);
  // The figures live outside the browser, so the ten-page limit has to be lifted again or it would
  // carry over into later Create calls.
  SetMemoryFigures(-1, -1);
  // Fewer than two pages: status 8, nothing left over.
  EXPECT_FALSE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 2 * PageCost - 1));
  EXPECT_EQ(InitStatus(), 8);
  // The browser still held ten pages from the Create before, so this also shows that a failed
  // Create drops the earlier state.
  EXPECT_FALSE(b.IsInit());
  EXPECT_TRUE(b.File().Pages().empty());
  // A window that does not fit.
  EXPECT_FALSE(b.Create(2, 2, 90, 23, Colours(), 0x0103, 100'000));
  EXPECT_EQ(InitStatus(), InitBadWindow);
  // Options, hooks and printer come back to their defaults.
  ASSERT_TRUE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 100'000));
  // Values other than the defaults are set first, otherwise the checks after the next Create would
  // pass without any reset. Opening a file differs: it keeps the options and the search text.
  b.SetBrowseOptions(HexMode | SevenBit);
  b.SetPrinterNumber(3);
  b.SearchText() = "x";
  ASSERT_TRUE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 100'000));
  EXPECT_EQ(b.BrowseOptions(), DefaultBrowseOptions);
  EXPECT_EQ(b.PrinterNumber(), 1);
  EXPECT_EQ(b.SearchText(), "");
}

TEST(BrowserOpen, FailuresAreFatalAndStaySet) {
  TempDir dir;
  BrowseTestWindow w;
  ASSERT_TRUE(w.Created());
  const std::string fifo = dir / "fifo";
  // No one opens the FIFO for writing, so an ordinary blocking open for reading would hang the
  // test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    std::string name;
    int code;
    const char* message;
  } cases[] = {
      {dir / "missing", 2, "Datei kann nicht geöffnet werden"},
      {dir.Path(), 5, "Datei kann nicht geöffnet werden"},
      {fifo, 5, "Datei kann nicht geöffnet werden"},  // never waited on
      {dir.Write("empty", ""), 1000, "Datei ist leer"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(w.Open(c.name)) << c.name;
    EXPECT_EQ(w.B().LastError(), c.code) << c.name;
    // Taking the reports empties the list, so the count of one covers this case alone although the
    // window is shared by all cases.
    const auto reports = w.TakeReports();
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0].source, 9);
    EXPECT_EQ(reports[0].code, c.code);
    // The expected texts are UTF-8 in this source while reports carry CP437, so they are converted
    // before the compare.
    EXPECT_EQ(reports[0].message, Cp437(c.message));
    // Nothing to browse: Process ends at once.
    EXPECT_EQ(w.Process(), CmdError) << c.name;
  }
}

TEST(BrowserOpen, StartsCleanAndKeepsTheNameAsGiven) {
  TempDir dir;
  BrowseTestWindow w;
  const std::string name = dir.Write("MixedCase.txt", "one\r\ntwo\r\n");
  ASSERT_TRUE(w.Open(name));
  EXPECT_EQ(w.B().FileName(), name);
  // Positions count from 0: the file has 10 bytes, so its last one is at 9.
  EXPECT_EQ(w.B().LastPos(), 9);
  EXPECT_EQ(w.B().TopLine(), 1);
  // These keys disturb the view, block and marker state, so that the second Open has something to
  // clear.
  EXPECT_EQ(w.Run({KeyDown, KeyRight, KeyF8, CtrlKey('K'), CharKey('1')}), CmdQuit);
  w.B().SearchText() = "kept";
  w.B().SetBrowseOptions(SevenBit);
  ASSERT_TRUE(w.Open(name));
  EXPECT_EQ(w.B().TopLine(), 1);
  EXPECT_EQ(w.B().TopPos(), 0);
  EXPECT_EQ(w.B().HorizOffset(), 0);
  // The file has two lines, yet the count reads 0 after opening, as lines are not counted until
  // something needs it.
  EXPECT_EQ(w.B().LineCount(), 0);
  EXPECT_FALSE(w.B().BlockVisible());
  EXPECT_EQ(w.B().BlockEnd(), (Marker{0, 0}));
  // Unset positions are -1, because 0 is a valid place in the file.
  EXPECT_EQ(w.B().Markers()[1].pos, -1);
  EXPECT_EQ(w.B().FoundPos(), -1);
  EXPECT_EQ(w.B().SearchText(), "kept");
  EXPECT_EQ(w.B().CharMask(), 0x7F);
  // A one-byte file.
  ASSERT_TRUE(w.Open(dir.Write("one", "x")));
  EXPECT_EQ(w.B().LastPos(), 0);
  EXPECT_EQ(w.Run({KeyCtrlPgDn, KeyPgDn, KeyDown}), CmdQuit);
  EXPECT_EQ(w.B().TopLine(), 1);
  EXPECT_EQ(w.Text(1).substr(0, 2), "x ");
}

// UTF-8 decoding is chosen at every open from the first 64 KiB: valid UTF-8
// with a multibyte sequence. ASCII alone is CP437 as well, and a CP437 file
// whose first 64 KiB are ASCII stays CP437.
// The samples: the first, the middle and the last 64 KiB (joined where they
// overlap, utf8_sniffer.h).
TEST(BrowserOpen, DecodesUtf8WhenItsSamplesSaySo) {
  const std::string ue = "\xC3\xBC";
  const std::string ascii(Utf8SampleSize, 'a');
  // The sizes place the odd bytes relative to the samples. With S as the sample size, the cut
  // sequence starts at 2 + (S - 4) = S - 2, so its third byte lies just past the first sample. The
  // 0xFF between the samples is at S + 2 in a file of 4S + 3 bytes, after the first sample and
  // before the middle one, which starts near 1.5S; it goes unseen and the file still counts as
  // UTF-8.
  const struct {
    const char* what;
    std::string data;
    bool utf8;
  } cases[] = {
      {"ASCII", "plain\r\ntext\r\n", false},
      {"UTF-8", "M" + ue + "nchen\r\n", true},
      {"CP437", "M\x81ller\r\n", false},
      {"CP437 past an ASCII sample", ascii + "M\x81ller", false},
      {"UTF-8 after an ASCII start, in the last sample", ascii + "M" + ue + "nchen", true},
      {"UTF-8 in the middle sample only", ascii + ascii + "M" + ue + ascii + ascii, true},
      {"CP437 in the middle sample only", ascii + ascii + "M\x81" + ascii + ascii, false},
      {"a sequence cut by the sample's end", ue + ascii.substr(4) + "\xE2\x94\x80", true},
      {"a byte that is not UTF-8 in the sample", ue + "\xFF", false},
      {"... in the last sample", ue + ascii + "\xFF", false},
      {"... between the samples", ue + ascii + "\xFF" + ascii + ascii + ascii, true},
  };
  TempDir dir;
  BrowseTestWindow w;
  for (const auto& c : cases) {
    ASSERT_TRUE(w.Open(dir.Write("u", c.data))) << c.what;
    EXPECT_EQ(w.B().Lines().Utf8Display(), c.utf8) << c.what;
  }
  // Switched off, the next open chooses again.
  ASSERT_TRUE(w.Open(dir.Write("u", "\xC3\xA4")));
  EXPECT_EQ(w.Run({CtrlKey('Q'), CtrlKey('U')}), CmdQuit);
  EXPECT_FALSE(w.B().Lines().Utf8Display());
  ASSERT_TRUE(w.Open(dir.Write("u", "\xC3\xA4")));
  EXPECT_TRUE(w.B().Lines().Utf8Display());
  // So does F3.
  const std::string cp437 = dir.Write("cp437", "\x84\r\n");
  w.B().SetFileNamePromptHook([&](const PromptRequest&, PString& answer) {
    answer = cp437;
    return true;
  });
  EXPECT_EQ(w.Run({KeyF3}), CmdQuit);
  EXPECT_EQ(w.B().FileName(), cp437);
  EXPECT_FALSE(w.B().Lines().Utf8Display());
  EXPECT_EQ(w.Text(1).substr(0, 2), "\x84 ");
}

TEST(BrowserPrompts, StuffedRepliesAndHooks) {
  BrowseTestWindow w;
  Browser& b = w.B();
  PString answer = "preset";
  EXPECT_FALSE(
      b.PromptText({.helpCode = 39000, .prompt = "p", .flagA = 0, .numeric = 1, .maxLen = 6},
                   answer));  // no hook
  EXPECT_FALSE(b.PromptFileName({.helpCode = 39002,
                                 .prompt = "p",
                                 .flagA = 1,
                                 .flagB = 1,
                                 .forWriting = 1,
                                 .mustExist = 0,
                                 .maxLen = 79},
                                answer));
  // A stuffed reply stands in for the hook and serves one prompt; the hook set further down is
  // reached because nothing is left over.
  b.StuffReply("1234567");
  EXPECT_TRUE(b.PromptText(
      {.helpCode = 39000, .prompt = "p", .flagA = 0, .numeric = 1, .maxLen = 6}, answer));
  EXPECT_EQ(answer, "123456");  // cut to maxLen
  b.SetDefaultExt("TXTXX");
  EXPECT_EQ(b.DefaultExt(), "TXTX");
  b.SetDefaultExt("lst");
  b.StuffReply("out");
  EXPECT_TRUE(b.PromptFileName({.helpCode = 39002,
                                .prompt = "p",
                                .flagA = 1,
                                .flagB = 1,
                                .forWriting = 1,
                                .mustExist = 0,
                                .maxLen = 79},
                               answer));
  // The default extension is added only to a name without one, so the next reply keeps its .txt.
  EXPECT_EQ(answer, "out.lst");
  b.StuffReply("/tmp/out.txt");
  EXPECT_TRUE(b.PromptFileName({.helpCode = 39002,
                                .prompt = "p",
                                .flagA = 1,
                                .flagB = 1,
                                .forWriting = 1,
                                .mustExist = 0,
                                .maxLen = 79},
                               answer));
  EXPECT_EQ(answer, "/tmp/out.txt");
  // The file-name hook gets the default extension; an empty answer is a no.
  PString seenExt;
  b.SetFileNamePromptHook([&](const PromptRequest& request, PString& a) {
    seenExt = request.defaultExt;
    a = "";
    return true;
  });
  // The hook returns true here, so the refusal comes from the empty answer alone.
  EXPECT_FALSE(b.PromptFileName({.helpCode = 39002,
                                 .prompt = "p",
                                 .flagA = 1,
                                 .flagB = 1,
                                 .forWriting = 1,
                                 .mustExist = 0,
                                 .maxLen = 79},
                                answer));
  EXPECT_EQ(seenExt, "lst");
  b.SetTextPromptHook([](const PromptRequest&, PString& a) {
    a = "a very long answer";
    return true;
  });
  EXPECT_TRUE(b.PromptText(
      {.helpCode = 39010, .prompt = "p", .flagA = 0, .numeric = 0, .maxLen = 5}, answer));
  // Hook answers are cut to maxLen just like stuffed ones.
  EXPECT_EQ(answer, "a ver");
}

TEST(BrowserStatus, HookCallsAndBusyState) {
  TempDir dir;
  BrowseTestWindow w(25, 2);
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(w.Open(dir.Write("f", data)));
  // Collects the busy state seen at each status call, so both the values and their order can be
  // checked.
  std::vector<int> busy;
  w.B().SetStatusHook([&](Browser& b) { busy.push_back(b.BusyState()); });
  // Not the current window: no status.
  w.B().ShowStatus();
  EXPECT_TRUE(busy.empty());
  // One page read makes 1 (no call), the second announces work.
  w.B().SignalWork(false);
  EXPECT_EQ(w.B().BusyState(), 1);
  EXPECT_EQ(w.Run({}), CmdQuit);
  ASSERT_FALSE(busy.empty());
  // The state was 1 before Run, but the first status shown already has it back at 0.
  EXPECT_EQ(busy.front(), 0);
  busy.clear();
  // Counting the lines is long work: status 0xFF during it, 0 again after.
  EXPECT_EQ(w.Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_NE(std::find(busy.begin(), busy.end(), 0xFF), busy.end());
  // The last call must report 0, or the status would go on showing work after it is done.
  EXPECT_EQ(busy.back(), 0);
}

// A derived window sees every page read.
TEST(BrowserPages, PageLoadedIsCalledForEveryRead) {
  struct Counting : Browser {
    int pages = 0;
    std::uint16_t lastCount = 0;
    void PageLoaded(const std::uint8_t*, std::uint16_t count) override {
      ++pages;
      lastCount = count;
    }
  };
  TempDir dir;
  VirtualScreen vs;
  ResetBrowseCommands();
  Counting b;
  // Two pages are the minimum, and enough to hold both pages of the file, so no page has to be
  // read twice.
  ASSERT_TRUE(b.Create(2, 2, 79, 23, Colours(), 0x0103, 2 * PageCost));
  b.OpenFile(dir.Write("f", std::string(PageSize + 10, 'a')));
  ASSERT_EQ(b.LastError(), 0);
  // This position lies in the second page, which holds the remaining (PageSize + 10) - PageSize =
  // 10 bytes. Opening and jumping together therefore make two reads, the last with a count of 10.
  b.GotoPosition(PageSize + 5);
  EXPECT_EQ(b.pages, 2);
  EXPECT_EQ(b.lastCount, 10);
}

}  // namespace
