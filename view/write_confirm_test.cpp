/*
 * Drives the write-confirmation dialog and the block append through a scripted screen, then checks
 * the returned answer, the text shown and the bytes on disk. Both calls block until a key answers
 * them, so each test queues its callbacks and keys first and only then makes the call; a queued
 * callback looks at the screen while the dialog is still up. The dialog tests need just an
 * existing file, while the append tests also keep a browser open on a generated source whose line
 * numbers convert directly to byte offsets. Tests that change process limits or the terminal run
 * in a child process and report through its exit code.
 */
#include "view/write_confirm.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/browser.h"
#include "browser/testing/browse_test_window.h"
#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/pty_console.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

std::string ScreenText(const VirtualScreen& vs) {
  std::string s;
  for (int r = 1; r <= ScreenRows; ++r) s += vs.RowUtf8(r) + "\n";
  return s;
}

class WriteConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    // The dialogs share one key table and the text dialog rebinds keys in it, so every test starts
    // from a reset table.
    ResetDialogKeyTable();
    existing_ = dir_.Write("existing.txt", "old");
  }
  VirtualScreen vs_;
  TempDir dir_;
  std::string existing_;
};

TEST_F(WriteConfirmTest, AMissingFileIsWrittenWithoutAsking) {
  EXPECT_EQ(WriteConfirmDialog(dir_ / "new.txt"), WriteOverwrite);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST_F(WriteConfirmTest, TheQuestionAndItsAnswers) {
  vs_.Call([&] {
    const std::string s = ScreenText(vs_);
    EXPECT_NE(s.find(" Caution! "), std::string::npos) << s;
    EXPECT_NE(s.find(" exist!"), std::string::npos) << s;
    EXPECT_NE(s.find("Text append or overwrite Textfile?"), std::string::npos);
    EXPECT_NE(s.find("Overwrite"), std::string::npos);
    EXPECT_NE(s.find("Overlay"), std::string::npos);
    EXPECT_NE(s.find("Cancel"), std::string::npos);
  });
  vs_.Key(KeyEnter);  // the default button: " Over&lay "
  EXPECT_EQ(WriteConfirmDialog(existing_), WriteAppend);

  // The Alt keys are the letters after & in the captions. Esc matches neither the overwrite nor
  // the overlay command, so it falls through to WriteCancel.
  const struct {
    KeyCode key;
    std::uint8_t answer;
  } cases[] = {{AltKey('O'), WriteOverwrite},
               {AltKey('L'), WriteAppend},
               {AltKey('C'), WriteCancel},
               {KeyEsc, WriteCancel}};
  for (const auto& c : cases) {
    vs_.Call([] {});  // a pause: the dialog throws away keys typed ahead
    vs_.Key(c.key);
    EXPECT_EQ(WriteConfirmDialog(existing_), c.answer) << c.key;
  }
  // F1 ends one run of the dialog and WriteConfirmDialog starts another, so each run needs its own
  // pause before its key.
  vs_.Call([] {});
  vs_.Key(KeyF1);  // F1 only runs the dialog again
  vs_.Call([] {});
  vs_.Key(KeyEsc);
  EXPECT_EQ(WriteConfirmDialog(existing_), WriteCancel);
}

// At its first draw only " Over&lay ", the default button, shows the focus.
TEST_F(WriteConfirmTest, OnlyTheDefaultButtonShowsTheFocusAtFirst) {
  constexpr std::uint8_t FocusColour = 0x8E;
  // Without this flag the test would pass with no colour compared if no row held the buttons.
  bool seen = false;
  vs_.Call([&] {
    for (int r = 1; r <= ScreenRows; ++r) {
      const std::string row = vs_.Row(r);
      const std::size_t overwrite = row.find("Overwrite"), overlay = row.find("Overlay"),
                        cancel = row.find("Cancel");
      // The search is case-sensitive: the question line has "overwrite" in lower case, so it is
      // skipped and the button row is found.
      if (overwrite == std::string::npos) continue;
      seen = true;
      // A failed ASSERT leaves only this callback; the queued Esc still closes the dialog.
      ASSERT_NE(overlay, std::string::npos);
      ASSERT_NE(cancel, std::string::npos);
      // A letter of each caption that is not its hot letter (columns from 1).
      EXPECT_NE(vs_.Attr(r, static_cast<int>(overwrite) + 2), FocusColour);
      EXPECT_EQ(vs_.Attr(r, static_cast<int>(overlay) + 2), FocusColour);
      EXPECT_NE(vs_.Attr(r, static_cast<int>(cancel) + 2), FocusColour);
    }
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(WriteConfirmDialog(existing_), WriteCancel);
  EXPECT_TRUE(seen);
}

TEST_F(WriteConfirmTest, ALongNameIsShortened) {
  // 38 characters, more than the 25 that WriteConfirmDialog passes to ShortenPath, so the
  // directory name cannot appear whole.
  const std::string deep = "a-long-directory-name-for-the-question";
  ASSERT_EQ(::mkdir((dir_ / deep).c_str(), 0755), 0);
  const std::string name = dir_.Write(deep + "/file.txt", "x");
  vs_.Call([&] {
    const std::string s = ScreenText(vs_);
    EXPECT_EQ(s.find(deep), std::string::npos) << s;
    EXPECT_NE(s.find("file.txt exist!"), std::string::npos) << s;
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(WriteConfirmDialog(name), WriteCancel);
}

// A name longer than DOS's 79 characters, and the other file that its first
// 79 characters name.
class LongNameTest : public WriteConfirmTest {
 protected:
  void SetUp() override {
    WriteConfirmTest::SetUp();
    // Keeps the arithmetic below valid: directory and slash take at most 69 characters, "report-"
    // brings that to 76, and the cut at 79 still falls among the x's. The cut name is then another
    // file in the same directory, and the count of x's cannot wrap below zero.
    ASSERT_LT(dir_.Path().size() + 1, 70u);
    long_ = dir_ / "report-";
    // Pads the whole path to 100 characters: with 27 so far, 69 x's and the 4 of ".txt" are added.
    long_ += std::string(100 - long_.size() - 4, 'x') + ".txt";
    prefix_ = long_.substr(0, 79);
  }
  std::string long_, prefix_;
};

TEST_F(LongNameTest, TheQuestionIsAskedForTheNameGivenWhole) {
  // Write takes a name relative to the directory, so the directory and its slash are cut off.
  dir_.Write(long_.substr(dir_.Path().size() + 1), "long");
  vs_.Call([&] {
    const std::string s = ScreenText(vs_);
    EXPECT_NE(s.find(" Caution! "), std::string::npos) << s;
    EXPECT_NE(s.find("xxx.txt exist!"), std::string::npos) << s;
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(WriteConfirmDialog(long_), WriteCancel);

  // Only the file of the cut name exists: the long one is new, nothing is
  // asked about the other.
  ::unlink(long_.c_str());
  dir_.Write(prefix_.substr(dir_.Path().size() + 1), "other");
  EXPECT_EQ(WriteConfirmDialog(long_), WriteOverwrite);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// Lines of 100 bytes: "nnnn" and 94 dots, CR LF.
std::string HundredByteLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    // Adding 10000 and dropping the first digit pads with zeros: 1 gives "10001", then "0001".
    // This holds up to 9999. With 4 + 94 + 2 bytes a line, line i starts at offset 100 * (i - 1).
    std::string line = std::to_string(10000 + i).substr(1) + std::string(94, '.') + "\r\n";
    s += line;
  }
  return s;
}

class AppendBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
    data_ = HundredByteLines(6000);
    source_ = dir_.Write("source.txt", data_);
    ASSERT_TRUE(w_.Open(source_));
  }
  // The block from line `from` up to and including line `to`.
  void Mark(int from, int to) {
    // MarkBlock works from the current line, so each GotoLine must come before its mark. Mark(3,
    // 3) gives bytes 200 to 299.
    w_.B().GotoLine(from);
    w_.B().MarkBlock(BlockMark::Begin, false);
    w_.B().GotoLine(to);
    w_.B().MarkBlock(BlockMark::End, true);
  }
  TempDir dir_;
  // Declared after dir_, so it is destroyed first and the browser is gone before the directory it
  // reads from.
  BrowseTestWindow w_;
  std::string data_;
  std::string source_;
};

// 540,000 bytes: copies of 262,144, 262,144 and 15,712.
constexpr int LinesOfTwoCopiesAndABit = 5400;
// Stops the build if AppendChunk changes so that the block no longer needs two full copies and a
// partial third: 524,288 < 540,000 < 786,432.
static_assert(2 * AppendChunk < 100 * LinesOfTwoCopiesAndABit &&
              100 * LinesOfTwoCopiesAndABit < 3 * AppendChunk);

TEST_F(AppendBlockTest, ABlockLargerThanTwoCopiesIsAppendedWhole) {
  const std::string target = dir_.Write("target.txt", "head|");
  Mark(1, LinesOfTwoCopiesAndABit);
  AppendBlockToFile(target, w_.B());
  const std::string block = data_.substr(0, 100 * LinesOfTwoCopiesAndABit);
  EXPECT_EQ(TempDir::Read(target), "head|" + block);

  // A second append must land after the first one, not over it.
  Mark(3, 3);
  AppendBlockToFile(target, w_.B());
  EXPECT_EQ(TempDir::Read(target), "head|" + block + data_.substr(200, 100));
  EXPECT_TRUE(w_.Screen().ScriptEmpty());
}

// A file-size limit in the second copy stands for a full disk: the one box,
// the file keeps what went before, and nothing more is tried.
TEST_F(AppendBlockTest, AFullDiskStopsTheAppendWithTheOneBox) {
  const std::string target = dir_.Write("target.txt", "head|");
  Mark(1, LinesOfTwoCopiesAndABit);
  // 263,644 bytes. The 5 bytes of "head|" and the first copy reach 262,149, so the second copy
  // fits only its first 1,495 bytes.
  const rlim_t fileLimit = AppendChunk + 1500;
  const auto child = [&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = fileLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // By default this signal kills the process; ignored, it lets the write fail with an error that
    // the append can report.
    std::signal(SIGXFSZ, SIG_IGN);
    w_.Screen().ClearOutput();
    w_.Screen().Call([] {});
    // One Enter answers one box, and the empty script checked below shows that it was used.
    w_.Screen().Key(KeyEnter);
    AppendBlockToFile(target, w_.B());
    const bool boxed =
        w_.Screen().Output().find("An Error occured by adding Data!") != std::string::npos;
    std::_Exit(boxed && w_.Screen().ScriptEmpty() ? 0 : 1);
  };
  // The lowered limit cannot simply be undone in the test process, so it is set in a child. The
  // file the child wrote stays on disk for the check below.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(TempDir::Read(target), "head|" + data_.substr(0, fileLimit - 5));
}

TEST_F(AppendBlockTest, TheAppendGoesToTheNameGivenWhole) {
  std::string name = dir_ / "report-";
  name += std::string(100 - name.size() - 4, 'x') + ".txt";
  const std::string cut = name.substr(0, 79);
  // The cut has to fall after the directory's slash, or the substr below would leave no file name.
  ASSERT_GT(cut.size(), dir_.Path().size() + 1);
  dir_.Write(name.substr(dir_.Path().size() + 1), "long|");
  dir_.Write(cut.substr(dir_.Path().size() + 1), "other|");
  Mark(2, 2);
  AppendBlockToFile(name, w_.B());
  EXPECT_EQ(TempDir::Read(name), "long|" + data_.substr(100, 100));
  EXPECT_EQ(TempDir::Read(cut), "other|");
}

TEST_F(AppendBlockTest, FailuresGiveTheOneBoxAndChangeNothing) {
  Mark(1, 2);
  ASSERT_EQ(::symlink(source_.c_str(), (dir_ / "link").c_str()), 0);
  // A file that does not exist, the browsed file by its own name and through a link, and a
  // directory: none can be opened for writing here.
  for (const std::string& target : {dir_ / "missing.txt", source_, dir_ / "link", dir_.Path()}) {
    w_.Screen().ClearOutput();
    w_.Screen().Call([] {});  // a pause: the box throws away keys typed ahead
    w_.Screen().Key(KeyEnter);
    AppendBlockToFile(target, w_.B());
    const std::string shown = w_.Screen().Output();
    EXPECT_NE(shown.find("An Error occured by adding Data!"), std::string::npos) << target;
    EXPECT_NE(shown.find("Please Check Drive!"), std::string::npos) << target;
    EXPECT_TRUE(w_.Screen().ScriptEmpty());
  }
  EXPECT_EQ(TempDir::Read(source_), data_) << "the browsed file is never written";
}

// Over&lay onto the terminal, by any of its names: the one box, and no byte
// of the block reaches the terminal.
TEST_F(AppendBlockTest, TheTerminalIsRefusedWithTheOneBox) {
  Mark(1, 2);
  const auto child = [this] {
    PtyConsole console;
    // Exit code 2 tells a console that could not be set up from a failed check, which gives 1.
    if (!console.Ready()) std::_Exit(2);
    int failures = 0;
    for (const char* target : {"/dev/tty", "/dev/stdout", "/proc/self/fd/1"}) {
      w_.Screen().ClearOutput();
      w_.Screen().Call([] {});
      w_.Screen().Key(KeyEnter);
      AppendBlockToFile(target, w_.B());
      if (w_.Screen().Output().find("An Error occured by adding Data!") == std::string::npos ||
          !w_.Screen().ScriptEmpty()) {
        // EXPECT_EXIT captures the child's stderr and prints it if the exit code is wrong, so the
        // failing name is seen.
        std::fprintf(stderr, "no box for %s\n", target);
        ++failures;
      }
    }
    // Read once after the loop, so it covers the bytes from all three names.
    const std::string written = console.Written();
    if (!written.empty()) {
      std::fprintf(stderr, "the terminal got %zu bytes\n", written.size());
      ++failures;
    }
    std::_Exit(failures == 0 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
