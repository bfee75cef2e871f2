#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "browser/testing/browse_fixture.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

struct FilePromptCall {
  std::uint16_t help;
  PString prompt;
  std::uint8_t flagA, flagB, forWriting, mustExist, maxLen;
  PString preset;
};

class BlocksTest : public BrowseFixture {
 protected:
  void Show(const std::string& data) {
    BrowseFixture::Show(data);
    B().SetFileNamePromptHook([this](const PromptRequest& request, PString& answer) {
      calls_.push_back({request.helpCode, request.prompt, request.flagA, request.flagB,
                        request.forWriting, request.mustExist, request.maxLen, answer});
      answer = answer_;
      return answerOk_;
    });
  }
  // Writes the block to `name` with Ctrl-K Ctrl-W.
  CommandCode WriteTo(const std::string& name) {
    answer_ = name;
    answerOk_ = true;
    return Run({CtrlKey('K'), CtrlKey('W')});
  }

  std::vector<FilePromptCall> calls_;
  PString answer_;
  bool answerOk_ = true;
};

TEST_F(BlocksTest, Markers) {
  Show(Lines(50));
  EXPECT_EQ(Run({KeyDown, CtrlKey('K'), CharKey('2'), KeyPgDn, CtrlKey('K'), CharKey('1'),
                 KeyCtrlPgUp, CtrlKey('Q'), CharKey('2')}),
            CmdQuit);
  EXPECT_EQ(B().TopLine(), 2);
  EXPECT_EQ(B().Markers()[2], (Marker{8, 2}));
  EXPECT_EQ(Run({CtrlKey('Q'), CharKey('1')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 26);
  EXPECT_EQ(w_->Text(1).substr(0, 7), "1ine 26");
  // The same key on the marked line clears the marker; unset markers go nowhere.
  EXPECT_EQ(Run({CtrlKey('K'), CharKey('1'), KeyCtrlPgUp, CtrlKey('Q'), CharKey('1'), CtrlKey('Q'),
                 CharKey('3')}),
            CmdQuit);
  EXPECT_EQ(B().Markers()[1].pos, -1);
  EXPECT_EQ(B().TopLine(), 1);
  // Markers 4 to 9 have no keys but work; nothing is set past the last line.
  B().SetMarker(9);
  EXPECT_EQ(B().Markers()[9], (Marker{0, 1}));
  EXPECT_EQ(Run({KeyCtrlPgDn}), CmdQuit);
  B().SetTop(B().LastPos() + 1, B().LineCount());
  B().SetMarker(5);
  EXPECT_EQ(B().Markers()[5].pos, -1);
  // Switching hex mode drops markers and block.
  EXPECT_EQ(Run({KeyCtrlPgUp, KeyF8, KeyBackspace}), CmdQuit);
  for (const Marker& m : B().Markers()) EXPECT_EQ(m.pos, -1);
  EXPECT_EQ(B().BlockEnd(), (Marker{0, 0}));
}

TEST_F(BlocksTest, BlockMarksAndJumps) {
  Show(Lines(60));
  EXPECT_EQ(Run({KeyDown, KeyDown, KeyF7, KeyPgDn, CtrlKey('B'), CtrlKey('K')}), CmdQuit);
  EXPECT_EQ(B().BlockBegin(), (Marker{16, 3}));
  EXPECT_EQ(B().BlockEnd().line, 27 + 25);  // after the bottom window line (51)
  EXPECT_TRUE(B().BlockVisible());
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('B')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 3);
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('K')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 52);
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('H')}), CmdQuit);
  EXPECT_FALSE(B().BlockVisible());
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('B'), CtrlKey('K'), CtrlKey('K')}), CmdQuit);
  EXPECT_TRUE(B().BlockVisible());
  EXPECT_EQ(B().BlockBegin().line, 52);
  EXPECT_EQ(B().BlockEnd().line, 53);
  // An unset mark (line 0) is no place to jump to.
  Show(Lines(60));
  EXPECT_EQ(Run({KeyPgDn, CtrlKey('Q'), CtrlKey('B')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 25);
}

TEST_F(BlocksTest, WritingExactBytes) {
  const std::string data = Lines(9) + "tail";  // no final line end
  Show(data);
  const std::string out = dir_ / "out";
  // Begin and end on the same top line: exactly that line with its CR LF.
  EXPECT_EQ(Run({KeyDown, KeyF7, KeyF8}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_EQ(TempDir::Read(out), "line 2\r\n");
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].help, 39002);
  EXPECT_EQ(calls_[0].prompt, "Name der Ausgabedatei: ");
  EXPECT_EQ((std::vector<int>{calls_[0].flagA, calls_[0].flagB, calls_[0].forWriting,
                              calls_[0].mustExist, calls_[0].maxLen}),
            (std::vector<int>{1, 1, 1, 0, 79}));
  EXPECT_EQ(calls_[0].preset, "");
  // Only the end marked: from the start of the file; the file is replaced.
  Show(data);
  EXPECT_EQ(Run({KeyDown, KeyF8}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_EQ(TempDir::Read(out), "line 1\r\nline 2\r\n");
  // From line 2 to the end of a file without a final line end.
  EXPECT_EQ(
      Run({KeyF7, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyF8}),
      CmdQuit);
  EXPECT_EQ(B().TopLine(), 10);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_EQ(TempDir::Read(out), data.substr(8));
  // In 7-bit mode the high bits are cleared.
  Show("\xC1\xE2\r\nx");
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H'), KeyF8}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_EQ(TempDir::Read(out), "Ab\r\n");
  EXPECT_TRUE(w_->Reports().empty());
}

// Decoding changes what the rows show, never the bytes a block copies: the
// file's bytes go out unchanged, to a file and to the printer, decoded or not.
TEST_F(BlocksTest, BlocksOfAUtf8FileAreItsBytes) {
  const std::string lines =
      "Gr\xC3\xB6\xC3\x9F"
      "e\r\n"
      "\xE2\x94\x8C\xE2\x94\x80\xE2\x82\xAC\r\n"  // ┌─€
      "\xF0\x9F\x98\x80 x\r\n";
  Show(lines + "end");
  ASSERT_TRUE(B().Lines().Utf8Display());
  const std::string out = dir_ / "out";
  const std::string lpt1 = dir_ / "lpt1";
  ScopedEnv printer("LPT1", lpt1);
  EXPECT_EQ(Run({KeyF7, KeyDown, KeyDown, KeyF8}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_EQ(TempDir::Read(out), lines);
  EXPECT_EQ(
      Run({CtrlKey('K'), CtrlKey('P'), CtrlKey('Q'), CtrlKey('U'), CtrlKey('K'), CtrlKey('P')}),
      CmdQuit);
  EXPECT_EQ(TempDir::Read(lpt1), lines + lines);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_EQ(TempDir::Read(out), lines);
  EXPECT_TRUE(w_->Reports().empty());
}

TEST_F(BlocksTest, NothingToWriteAsksNothing) {
  Show(Lines(9));
  const std::string out = dir_ / "none";
  // Only the begin marked: no block.
  EXPECT_EQ(Run({KeyDown, KeyF7}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  // The end before the begin.
  EXPECT_EQ(Run({KeyF8, KeyDown, KeyDown, KeyF7}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  // A hidden block.
  EXPECT_EQ(Run({KeyCtrlPgUp, KeyF7, KeyDown, KeyF8, CtrlKey('K'), CtrlKey('H')}), CmdQuit);
  EXPECT_EQ(WriteTo(out), CmdQuit);
  EXPECT_TRUE(calls_.empty());
  // A cancelled prompt, and a hook that says yes without a name.
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('H')}), CmdQuit);
  answerOk_ = false;
  answer_ = out;
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('W')}), CmdQuit);
  EXPECT_EQ(WriteTo(""), CmdQuit);
  EXPECT_EQ(calls_.size(), 2u);
  EXPECT_FALSE(FileAttrExists(out));
  EXPECT_TRUE(w_->Reports().empty());
}

// One line as the block, of less than one write and of two writes and a bit.
TEST_F(BlocksTest, ALargeBlockIsWrittenWhole) {
  for (std::size_t length : {std::size_t{2500}, 2 * OutputChunk + 450}) {
    std::string data;
    for (std::size_t i = 0; data.size() < length; ++i)
      data += "123456789" + std::string(1, static_cast<char>('A' + i % 26));
    data += "\r\n";
    Show(data + "next\r\n");
    EXPECT_EQ(Run({KeyF8}), CmdQuit);
    EXPECT_EQ(WriteTo(dir_ / "big"), CmdQuit);
    EXPECT_EQ(TempDir::Read(dir_ / "big"), data) << length;
    EXPECT_TRUE(w_->Reports().empty());
  }
}

// A block far larger than the page cache is read past it: the screen's
// pages stay, so neither the write nor the redraws around it read a page.
// The busy notice shows meanwhile.
TEST_F(BlocksTest, AWrittenBlockLeavesTheScreensPagesCached) {
  std::string data;
  for (int i = 1; data.size() < 2 * OutputChunk + 5000; ++i)
    data += "line " + std::to_string(i) + "\r\n";
  Show(data);
  EXPECT_EQ(Run({KeyCtrlPgDn, KeyF8, KeyCtrlPgUp}), CmdQuit);
  int pageReads = 0;
  B().File().SetPageLoaded([&](const std::uint8_t*, std::uint16_t) { ++pageReads; });
  bool busyShown = false;
  B().SetStatusHook([&](Browser& b) { busyShown = busyShown || b.BusyState() == 0xFF; });
  EXPECT_EQ(WriteTo(dir_ / "out"), CmdQuit);
  EXPECT_EQ(pageReads, 0);
  EXPECT_TRUE(busyShown);
  EXPECT_EQ(w_->Text(1).substr(0, 7), "line 1 ");
  const std::string written = TempDir::Read(dir_ / "out");
  EXPECT_EQ(written.size(), static_cast<std::size_t>(B().BlockEnd().pos));
  EXPECT_TRUE(data.starts_with(written));
  EXPECT_TRUE(w_->Reports().empty());
}

TEST_F(BlocksTest, OutputFailures) {
  Show(Lines(9));
  EXPECT_EQ(Run({KeyF8}), CmdQuit);
  // The browsed file itself: a sharing violation; it stays unchanged.
  EXPECT_EQ(WriteTo(path_), CmdQuit);
  EXPECT_EQ(TempDir::Read(path_), Lines(9));
  // A directory cannot be created as a file.
  EXPECT_EQ(WriteTo(dir_.Path()), CmdQuit);
  const auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].code, 10032);
  EXPECT_EQ(reports[0].message, Cp437("Datei kann nicht geöffnet werden"));
  EXPECT_GT(reports[1].code, 10000);
  EXPECT_EQ(reports[1].message, Cp437("Datei kann nicht geöffnet werden"));
  EXPECT_EQ(B().LastError(), 0);  // warnings
}

TEST_F(BlocksTest, TheConsoleIsRefused) {
  Show(Lines(9));
  EXPECT_EQ(Run({KeyF8}), CmdQuit);
  // Standard input on a pseudo-terminal: that terminal is the console now.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string console = ::ptsname(master);
  const int slave = ::open(console.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  const int saved = ::dup(0);
  ::dup2(slave, 0);
  const CommandCode end = WriteTo(console);
  ::dup2(saved, 0);
  ::close(saved);
  ::close(slave);
  ::close(master);
  EXPECT_EQ(end, CmdQuit);
  const auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, 17101);
  EXPECT_EQ(reports[0].message, Cp437("Datei kann nicht angezeigt werden"));
}

// A file-size limit stands for a full disk: the write that reaches it comes
// out short, what went before stays, and nothing more is tried: one report.
// The limit falls in the first write of a small block and in the second of
// a large one.
TEST_F(BlocksTest, AFullDiskStopsTheOutput) {
  const struct {
    std::size_t size;
    rlim_t limit;
  } cases[] = {{2500, 1500}, {2 * OutputChunk + 452, OutputChunk + 1500}};
  for (const auto& c : cases) {
    Show(std::string(c.size, 'z'));
    EXPECT_EQ(Run({KeyF8}), CmdQuit);
    const std::string out = dir_ / "full";
    const auto writeUnderLimit = [&] {
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = c.limit;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, SIG_IGN);
      w_->TakeReports();
      WriteTo(out);
      const auto reports = w_->TakeReports();
      const bool ok = reports.size() == 1 && reports[0].code == 10101 &&
                      reports[0].message == Cp437("Fehler beim Schreiben der Datei");
      std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(writeUnderLimit(), ::testing::ExitedWithCode(0), "") << c.size;
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(c.limit)) << c.size;
  }
}

// The file shrinks under the browser while a block is written: the pages
// before the failed one are out, the command is abandoned, the output is
// closed.
TEST_F(BlocksTest, AReadErrorAbandonsTheOutput) {
  TestSource* source = ShowSource(std::string(9000, 'a') + "\r\nb\r\nc\r\n", 28, 2);  // pages 0..2
  const std::string out = dir_ / "out";
  B().SetFileNamePromptHook([&out](const PromptRequest&, PString& answer) {
    answer = out;
    return true;
  });
  // Line 1 is the block; with line 2 at the top the screen needs page 2 only.
  EXPECT_EQ(Run({KeyF8, KeyDown}), CmdQuit);
  source->Shrink(4500);
  w_->Screen().Keys({CtrlKey('K'), CtrlKey('W')});
  EXPECT_EQ(w_->Process(), CmdError);
  EXPECT_EQ(TempDir::Read(out), std::string(4096, 'a'));
  const auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, 100);
}

TEST_F(BlocksTest, PrintingGoesToThePrinterDevice) {
  Show(Lines(9));
  const std::string lpt1 = dir_.Write("lpt1", "before\n");
  const std::string lpt2 = dir_ / "lpt2";
  ScopedEnv lpt1Setting("LPT1", lpt1);
  ScopedEnv lpt2Setting("LPT2", lpt2);
  EXPECT_EQ(Run({KeyF8, CtrlKey('K'), CtrlKey('P')}), CmdQuit);
  EXPECT_EQ(TempDir::Read(lpt1), "before\nline 1\r\n");  // appended, nothing added
  B().SetPrinterNumber(2);
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('P')}), CmdQuit);
  EXPECT_EQ(TempDir::Read(lpt2), "line 1\r\n");
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(w_->Reports().empty());
}

// The printer's variable names the shown file, directly or by a link: the
// block print is refused as a sharing violation and the file stays as it was.
TEST_F(BlocksTest, PrintingOntoTheShownFileIsRefused) {
  Show(Lines(9));
  ASSERT_EQ(::symlink(path_.c_str(), (dir_ / "soft").c_str()), 0);
  ASSERT_EQ(::link(path_.c_str(), (dir_ / "hard").c_str()), 0);
  for (const std::string& lpt1 : {path_, dir_ / "soft", dir_ / "hard"}) {
    ScopedEnv setting("LPT1", lpt1);
    EXPECT_EQ(Run({KeyF8, CtrlKey('K'), CtrlKey('P')}), CmdQuit);
    const auto reports = w_->TakeReports();
    ASSERT_EQ(reports.size(), 1u) << lpt1;
    EXPECT_EQ(reports[0].code, 10032) << lpt1;
    EXPECT_EQ(reports[0].message, Cp437("Datei kann nicht geöffnet werden"));
  }
  EXPECT_EQ(TempDir::Read(path_), Lines(9));
}

// A print spooler that does not end (30 s stand for ever): Esc while the
// browser waits for it gives the print up, reported as a failed close.
TEST_F(BlocksTest, EscGivesUpAPrintTheSpoolerNeverEnds) {
  Show(Lines(9));
  const std::string pidFile = dir_ / "pid";
  ::chmod(dir_.Write("lp", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 30\n").c_str(),
          0755);
  ScopedEnv path("PATH", dir_.Path() + ":" + EnvValue("PATH"));
  ScopedEnv lpt1("LPT1", std::nullopt);
  VirtualScreen& vs = w_->Screen();
  vs.Keys({KeyF8, CtrlKey('K'), CtrlKey('P')});
  vs.Call([&] {  // until the spooler runs
    for (int i = 0; i < 1000 && ::access(pidFile.c_str(), F_OK) != 0; ++i) ::usleep(10000);
  });
  vs.Keys({KeyEsc, KeyEsc});  // the second one closes the window
  EXPECT_EQ(w_->Process(), CmdQuit);
  const auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, 10083);
  const int pid = std::atoi(TempDir::Read(pidFile).c_str());
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0) << "the spooler is ended";
}

TEST_F(BlocksTest, NewFile) {
  Show(Lines(40));
  const std::string other = dir_.Write("Other", "other 1\r\nother 2\r\n");
  const std::string empty = dir_.Write("empty", "");
  B().SearchText() = "keep";
  EXPECT_EQ(Run({KeyPgDn, KeyF7, KeyDown, KeyF8, CtrlKey('K'), CharKey('1')}), CmdQuit);
  B().SetBrowseOptions(SevenBit);
  // The same name (as given), a directory and a missing name change nothing.
  for (const std::string& name : {path_, dir_.Path(), dir_ / "other"}) {
    answer_ = name;
    EXPECT_EQ(Run({KeyF3}), CmdQuit);
    EXPECT_EQ(B().FileName(), path_);
    EXPECT_EQ(B().TopLine(), 26);
  }
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].help, 39004);
  EXPECT_EQ(calls_[0].prompt, "Neue Datei: ");
  EXPECT_EQ(calls_[0].preset, path_);
  EXPECT_EQ((std::vector<int>{calls_[0].flagA, calls_[0].flagB, calls_[0].forWriting,
                              calls_[0].mustExist, calls_[0].maxLen}),
            (std::vector<int>{1, 1, 0, 1, 79}));
  const auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& r : reports) {
    EXPECT_EQ(r.code, 10002);
    EXPECT_EQ(r.message, Cp437("Datei nicht gefunden"));
  }
  // Another file: line 1, no marks; options and search text stay.
  answer_ = other;
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('N')}), CmdQuit);
  EXPECT_EQ(B().FileName(), other);
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(w_->Text(1).substr(0, 8), "other 1 ");
  EXPECT_FALSE(B().BlockVisible());
  EXPECT_EQ(B().Markers()[1].pos, -1);
  EXPECT_EQ(B().SearchText(), "keep");
  EXPECT_TRUE(B().BrowseOptions() & SevenBit);
  // An empty file cannot be browsed: Process ends with CmdError.
  answer_ = empty;
  EXPECT_EQ(Run({KeyF3}), CmdError);
  const auto fatal = w_->TakeReports();
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].code, 1000);
  EXPECT_EQ(fatal[0].message, "Datei ist leer");
  EXPECT_EQ(B().LastError(), 1000);
}

}  // namespace
