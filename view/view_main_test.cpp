#include "view/view_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/host/cp437.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "view/file_dialog.h"
#include "view/view_arguments.h"

namespace {

class ViewMainTest : public ::testing::Test {
 protected:
  explicit ViewMainTest(int rows = 25) : vs_(rows) {}
  void SetUp() override {
    LastDirectory = dir_.Path() + "/";
    file_ = dir_.Write("a.txt", "first line\r\nsecond line\r\n");
    other_ = dir_.Write("b.txt", "other file\r\n");
    empty_ = dir_.Write("empty.txt", "");
  }
  void TearDown() override { LastDirectory.clear(); }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "view");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ViewMain(static_cast<int>(args.size()), argv.data());
  }
  // Runs with the lines for standard error kept in errors_.
  int RunKeepingErrors(std::vector<std::string> args) {
    args.insert(args.begin(), "view");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    errors_.clear();
    return ViewMain(ReadViewArguments(static_cast<int>(args.size()), argv.data()), errors_);
  }
  // The number at the bottom left of the window.
  void ExpectTopLine(int line) {
    Check([this, line] {
      std::string digits = std::to_string(line);
      if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
      EXPECT_NE(vs_.Row(ScreenRows - 1).find(" Line: " + digits + " "), std::string::npos)
          << Screen();
    });
  }
  std::vector<std::string> errors_;
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= ScreenRows; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  bool Shows(const std::string& utf8) const { return Screen().find(utf8) != std::string::npos; }
  void Pause() {
    vs_.Call([] {});
  }
  void Check(std::function<void()> f) { vs_.Call(std::move(f)); }
  // What the browser window shows as its title, "" when no browser is open.
  void ExpectBrowsing(const std::string& path) {
    Check([this, path] {
      EXPECT_NE(vs_.RowUtf8(1).find(" File: " + path + " "), std::string::npos) << Screen();
    });
  }
  void ExpectFileDialog() {
    Pause();
    Check([this] { EXPECT_TRUE(Shows(" View File ")) << Screen(); });
  }
  // Chooses a file in the file dialog by typing its name.
  void Choose(const std::string& name) {
    ExpectFileDialog();
    vs_.Type(name);
    vs_.Key(KeyEnter);
  }
  bool Closed() const { return vs_.Output().find("VIEW  Ver 1.00") != std::string::npos; }

  VirtualScreen vs_;
  TempDir dir_;
  std::string file_, other_, empty_;
};

TEST_F(ViewMainTest, AFileOnTheCommandLineIsShownOnceThenViewEnds) {
  ExpectBrowsing(file_);
  Check([this] { EXPECT_FALSE(Shows(" View File ")); });
  vs_.Key(KeyEsc);
  EXPECT_EQ(Run({file_, other_}), 0);  // a list: closing the window ends VIEW
  EXPECT_TRUE(Closed());
  EXPECT_EQ(vs_.Output().find(" View File "), std::string::npos) << "no file dialog";
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// The desktop is drawn again at a new height, under the file dialog that
// keeps its place; the browser opened after it takes the whole new height.
TEST_F(ViewMainTest, TheDesktopFollowsTheTerminalUnderTheFileDialog) {
  ExpectFileDialog();
  // Resizing and checking are separate calls so that the program can redraw between them.
  Check([this] { vs_.ResizeTerminal(32, 80); });
  Check([this] {
    EXPECT_TRUE(Shows(" View File "));
    for (int row : {1, 30, 32}) EXPECT_EQ(vs_.Char(row, 3), 177) << row << "\n" << Screen();
  });
  vs_.Type(file_);
  vs_.Key(KeyEnter);
  Check([this] {
    // With 32 rows the window's frame ends in row 31, and the last row holds the key line.
    EXPECT_EQ(vs_.Char(31, 1), 0xD4) << Screen();
    EXPECT_NE(vs_.Row(32).find("F1 Help"), std::string::npos);
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(Run({dir_ / "missing.txt"}), 0);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST_F(ViewMainTest, AnEmptyFileGivesTheBoxThenViewEnds) {
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows("Selected Filesize is 0 Bytes!")) << Screen();
    EXPECT_TRUE(Shows("Please choose annother File!"));
  });
  vs_.Key(KeyEnter);
  EXPECT_EQ(Run({empty_}), 0);
  EXPECT_TRUE(Closed());
}

TEST_F(ViewMainTest, ANameWithWildcardCharactersIsThatFile) {
  // "q!.txt" is empty and would match "q?.txt" as a mask.
  dir_.Write("q!.txt", "");
  const std::string name = dir_.Write("q?.txt", "8 bytes\n");
  ExpectBrowsing(name);
  // The first text line stands inside the frame, in row 2 from column 2 on; seeing it proves that
  // the named file was opened.
  Check([this] { EXPECT_EQ(vs_.Row(2).substr(1, 7), "8 bytes"); });
  vs_.Key(KeyEsc);
  EXPECT_EQ(Run({name}), 0);
  EXPECT_EQ(vs_.Output().find("Selected Filesize is 0 Bytes!"), std::string::npos);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST_F(ViewMainTest, AMissingNameOpensTheFileDialogAndViewEndsAfterTheOneFile) {
  for (const std::string& name : {dir_ / "missing.txt", dir_.Path()}) {
    Choose("b");
    ExpectBrowsing(other_);
    vs_.Key(KeyEsc);
    EXPECT_EQ(Run({name}), 0) << name;
    EXPECT_TRUE(Closed());
    vs_.ClearOutput();
  }
  ExpectFileDialog();
  vs_.Key(KeyEsc);  // quitting the dialog ends VIEW at once
  // The named file was not shown, nor any after it.
  EXPECT_EQ(Run({dir_ / "missing.txt"}), 1);
  EXPECT_TRUE(Closed());
}

TEST_F(ViewMainTest, WithoutArgumentsTheDialogComesBackAfterEachFile) {
  Choose("a");
  ExpectBrowsing(file_);
  vs_.Key(KeyEsc);
  Choose("e");  // the empty file: the box, then the dialog again
  Pause();
  Check([this] { EXPECT_TRUE(Shows("Selected Filesize is 0 Bytes!")) << Screen(); });
  vs_.Key(KeyEnter);
  Choose("b");
  ExpectBrowsing(other_);
  vs_.Key(KeyEsc);
  ExpectFileDialog();
  Check([this] { EXPECT_FALSE(Shows(" File: ")) << "the desktop was drawn again"; });
  vs_.Key(KeyEsc);
  // With no file named, only quitting the dialog ends the loop, hence the last Esc above.
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(Closed());
}

// On 80x18 the file dialog (21 rows) gives the too-small box; a terminal
// made taller while the box is up opens the dialog after Ok.
class ShortViewMainTest : public ViewMainTest {
 protected:
  ShortViewMainTest() : ViewMainTest(18) {}
};

TEST_F(ShortViewMainTest, ATerminalGrownUnderTheTooSmallBoxOpensTheDialogAfterOk) {
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows("The terminal is too small (80x18).")) << Screen();
    vs_.ResizeTerminal(25, 80);
  });
  vs_.Key(KeyEnter);
  Choose("a");
  ExpectBrowsing(file_);
  vs_.Key(KeyEsc);
  ExpectFileDialog();
  vs_.Key(KeyEsc);
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(vs_.ScriptEmpty()) << "every step was taken";
}

TEST_F(ViewMainTest, TheArgumentIsUsedExactlyAsTyped) {
  const std::string odd = dir_.Write("Mixed Case  name.TXT", "odd\r\n");
  ExpectBrowsing(odd);
  vs_.Key(KeyEsc);
  EXPECT_EQ(Run({odd}), 0);
  EXPECT_EQ(vs_.Output().find(" View File "), std::string::npos);
}

// ---------------------------------------------------------------------------
// The command line as on Linux

std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "row " + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(ViewMainTest, StartAtALineATextOrTheEnd) {
  const std::string long_ = dir_.Write("long.txt", Numbered(300) + "the needle\r\n" + Numbered(9));
  ExpectBrowsing(long_);
  ExpectTopLine(250);
  vs_.Key(CharKey('q'));
  EXPECT_EQ(RunKeepingErrors({"+250", long_}), 0);
  ExpectTopLine(301);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunKeepingErrors({"+/NEEDLE", long_}), 0);  // case ignored, as searches start
  ExpectTopLine(311 - 21);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunKeepingErrors({"+", long_}), 0);
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// Several files: the first is shown with its place; the next and previous
// file keys move through the list; closing the window ends VIEW.
TEST_F(ViewMainTest, SeveralFilesWithTheKeysToTheNextAndThePrevious) {
  const std::string c = dir_.Write("c.txt", "third file\r\n");
  ExpectBrowsing(file_ + " (1/3)");
  vs_.Key(AltKey('N'));
  ExpectBrowsing(other_ + " (2/3)");
  vs_.Keys({CharKey(':'), CharKey('n')});
  ExpectBrowsing(c + " (3/3)");
  vs_.Key(AltKey('N'));  // no next: the window stays
  ExpectBrowsing(c + " (3/3)");
  vs_.Keys({CharKey(':'), CharKey('p')});
  ExpectBrowsing(other_ + " (2/3)");
  vs_.Key(AltKey('P'));
  ExpectBrowsing(file_ + " (1/3)");
  Check([this] { EXPECT_EQ(vs_.Row(2).substr(1, 10), "first line"); });
  vs_.Key(CharKey('q'));
  EXPECT_EQ(RunKeepingErrors({file_, other_, c}), 0);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(vs_.Output().find(" View File "), std::string::npos) << "no file dialog";
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// The start goes with the first file shown, and only with it.
TEST_F(ViewMainTest, TheStartGoesWithTheFirstFileOfTheList) {
  const std::string long_ = dir_.Write("long.txt", Numbered(100));
  ExpectBrowsing(long_ + " (1/2)");
  ExpectTopLine(40);
  vs_.Key(AltKey('N'));
  ExpectBrowsing(long_ + " (2/2)");
  ExpectTopLine(1);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunKeepingErrors({"+40", long_, long_}), 0);
}

// Names that cannot be shown: passed over in a list, each with its reason
// for standard error; the exit code is 1 only when no file was shown after
// the last of them.
TEST_F(ViewMainTest, FilesThatCannotBeShownLeaveTheirReasons) {
  const std::string missing = dir_ / "missing.txt";
  const std::string loop = dir_ / "loop";
  ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
  ASSERT_EQ(::mkdir((dir_ / "sub").c_str(), 0755), 0);
  ExpectBrowsing(other_ + " (3/4)");
  vs_.Key(AltKey('N'));  // the empty file: its box, then back to the last shown
  Pause();
  Check([this] { EXPECT_TRUE(Shows("Selected Filesize is 0 Bytes!")) << Screen(); });
  vs_.Key(KeyEnter);
  ExpectBrowsing(other_ + " (3/4)");
  vs_.Key(AltKey('P'));  // the directory and the missing file are passed over: none before
  ExpectBrowsing(other_ + " (3/4)");
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunKeepingErrors({missing, dir_ / "sub", other_, empty_}), 0);
  EXPECT_EQ(errors_, (std::vector<std::string>{
                         "cannot open " + missing + ": No such file or directory",
                         "cannot open " + (dir_ / "sub") + ": Is a directory",
                     }));

  // One name that is no file opens the file dialog; quit, the reason stays
  // and the code is 1. Chosen and shown there, the code is 0.
  for (const std::string& name : {missing, loop}) {
    ExpectFileDialog();
    vs_.Key(KeyEsc);
    EXPECT_EQ(RunKeepingErrors({name}), 1) << name;
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "cannot open " + name + ": " +
                              (name == loop ? "Too many levels of symbolic links"
                                            : "No such file or directory"));
  }
  Choose("b");
  ExpectBrowsing(other_);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunKeepingErrors({missing}), 0);
  EXPECT_EQ(errors_.size(), 1u);
  // Nothing of a list could be shown.
  EXPECT_EQ(RunKeepingErrors({missing, loop}), 1);
  EXPECT_EQ(errors_.size(), 2u);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST_F(ViewMainTest, AnUnreadableFileGivesItsBoxesAndItsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string secret = dir_.Write("secret.txt", "secret\r\n");
  ::chmod(secret.c_str(), 0);
  Pause();
  Check([this] { EXPECT_TRUE(Shows("An Error occured by excuting Process!")) << Screen(); });
  vs_.Key(KeyEnter);
  Pause();
  Check([this] { EXPECT_TRUE(Shows("Error on opening ")) << Screen(); });
  vs_.Key(KeyEnter);
  EXPECT_EQ(RunKeepingErrors({secret}), 1);
  EXPECT_EQ(errors_, std::vector<std::string>{"cannot open " + secret + ": Permission denied"});
}

// A directory named opens the file dialog there.
TEST_F(ViewMainTest, ADirectoryOpensTheFileDialogInIt) {
  LastDirectory.clear();
  ASSERT_EQ(::mkdir((dir_ / "sub").c_str(), 0755), 0);
  const std::string inside = dir_.Write("sub/inside.txt", "inside the directory\r\n");
  ExpectFileDialog();
  Check([this] { EXPECT_TRUE(Shows("inside")) << Screen(); });
  vs_.Key(KeyEnter);
  ExpectBrowsing(inside);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunKeepingErrors({dir_ / "sub"}), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ViewMainTest, AnArgumentRefusedEndsWithTwoBeforeAnythingIsDrawn) {
  vs_.ClearOutput();
  EXPECT_EQ(Run({"--bogus", file_}), 2);
  EXPECT_EQ(Run({file_, "+0"}), 2);
  EXPECT_EQ(vs_.Output(), "");
}

}  // namespace

// Standard input spooled ("-"): shown under its own title; a spool that a
// full disk cut short says so with a box, shows what arrived and is not
// said to arrive any more.
TEST(ViewMainSpool, AFullDiskKeepsWhatArrivedAndSaysSo) {
  TempDir dir;
  VirtualScreen vs;
  ScopedEnv env("TMPDIR", dir.Path());
  constexpr std::int64_t room = 12;
  SpooledInput spool([](int handle, const void* data, std::size_t n, std::int64_t pos) -> long {
    if (pos >= room) {
      errno = ENOSPC;
      return -1;
    }
    const auto part = static_cast<std::size_t>(std::min<std::int64_t>(n, room - pos));
    return static_cast<long>(::pwrite(handle, data, part, pos));
  });
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_TRUE(spool.Start(p[0]));
  const std::string text = "kept line\nlost line\n";
  ASSERT_EQ(::write(p[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(p[1]);
  while (spool.Status().Arriving()) spool.WaitForMore(spool.Size(), 100);
  ASSERT_TRUE(spool.Status().writeFailed);

  auto screen = [&vs] {
    std::string s;
    for (int r = 1; r <= ScreenRows; ++r) s += vs.RowUtf8(r) + "\n";
    return s;
  };
  vs.Call([&] { EXPECT_NE(screen().find("No room left for the input!"), std::string::npos); });
  vs.Key(KeyEnter);
  vs.Call([&] {
    const std::string s = screen();
    EXPECT_NE(s.find(" File: (standard input) "), std::string::npos) << s;
    EXPECT_NE(s.find("kept line"), std::string::npos) << s;
    EXPECT_EQ(s.find("lost"), std::string::npos) << s;
  });
  vs.Key(KeyEsc);
  ViewArguments args;
  args.files = {"-"};
  std::vector<std::string> errors;
  EXPECT_EQ(ViewMain(args, errors, &spool), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(vs.ScriptEmpty());
}

// "-" while standard input is the terminal that gives the keys: nothing to
// show there; VIEW says so once the terminal is back and shows the next name.
TEST(ViewMainSpool, TheTerminalAsStandardInputIsNoInputToShow) {
  TempDir dir;
  VirtualScreen vs;
  const std::string file = dir.Write("named.txt", "a named file\n");
  ViewArguments args;
  args.files = {"-"};
  std::vector<std::string> errors;
  EXPECT_EQ(ViewMain(args, errors, nullptr), 1);
  EXPECT_EQ(errors, std::vector<std::string>{"cannot open -: standard input is a terminal"});
  vs.Key(KeyEsc);
  args.files = {"-", file};
  errors.clear();
  EXPECT_EQ(ViewMain(args, errors, nullptr), 0);
  EXPECT_EQ(errors, std::vector<std::string>{"cannot open -: standard input is a terminal"});
  EXPECT_TRUE(vs.ScriptEmpty());
}
