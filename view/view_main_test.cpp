#include "view/view_main.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "view/file_dialog.h"

namespace {

class ViewMainTest : public ::testing::Test {
 protected:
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
  EXPECT_EQ(Run({file_, other_}), 0);  // only the first argument counts
  EXPECT_TRUE(Closed());
  EXPECT_EQ(vs_.Output().find(" View File "), std::string::npos) << "no file dialog";
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// The desktop is drawn again at a new height, under the file dialog that
// keeps its place; the browser opened after it takes the whole new height.
TEST_F(ViewMainTest, TheDesktopFollowsTheTerminalUnderTheFileDialog) {
  ExpectFileDialog();
  Check([this] { vs_.ResizeTerminal(32, 80); });
  Check([this] {
    EXPECT_TRUE(Shows(" View File "));
    for (int row : {1, 30, 32}) EXPECT_EQ(vs_.Char(row, 3), 177) << row << "\n" << Screen();
  });
  vs_.Type(file_);
  vs_.Key(KeyEnter);
  Check([this] {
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
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(Closed());
}

TEST_F(ViewMainTest, TheArgumentIsUsedExactlyAsTyped) {
  const std::string odd = dir_.Write("Mixed Case  name.TXT", "odd\r\n");
  ExpectBrowsing(odd);
  vs_.Key(KeyEsc);
  EXPECT_EQ(Run({odd}), 0);
  EXPECT_EQ(vs_.Output().find(" View File "), std::string::npos);
}

}  // namespace
