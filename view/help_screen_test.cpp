#include "view/help_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/host/temp_dir.h"
#include "toolkit/key_table.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/virtual_screen.h"

namespace {

class HelpScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
  }
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= ScreenRows; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  // Row and column of a text on the screen (0, 0 when it is not there).
  std::pair<int, int> Find(const std::string& utf8) const {
    const std::string cp = Cp437(utf8);
    for (int r = 1; r <= ScreenRows; ++r) {
      const auto c = vs_.Row(r).find(cp);
      if (c != std::string::npos) return {r, static_cast<int>(c) + 1};
    }
    return {0, 0};
  }
  VirtualScreen vs_;
};

TEST_F(HelpScreenTest, TheTextScrollsToItsEndAndColoursItsHeadings) {
  vs_.Call([&] {
    EXPECT_NE(Find(" VIEW - Help ").first, 0) << Screen();
    const auto title = Find("VIEW - Textfile Viewer");
    ASSERT_NE(title.first, 0) << Screen();
    EXPECT_EQ(vs_.Attr(title.first, title.second), 0x2F);
    EXPECT_NE(Find("View - a Browser which can handle Files up to").first, 0);
    EXPECT_EQ(Find("...have a nice day!").first, 0) << "only the first lines show";
  });
  vs_.Key(KeyEnd);
  vs_.Call([&] {
    const auto last = Find("...have a nice day!");
    ASSERT_NE(last.first, 0) << Screen();
    EXPECT_EQ(vs_.Attr(last.first, last.second), 0x2E);
    EXPECT_NE(Find("programs are welcome: just ask the project.").first, 0) << Screen();
    const auto heading = Find("CONTACT/AUTHOR:");
    ASSERT_NE(heading.first, 0);
    EXPECT_EQ(vs_.Attr(heading.first, heading.second), 0x2E);
  });
  vs_.Key(KeyPgUp);
  vs_.Call([&] {
    EXPECT_NE(Find(" Ctrl P        │ print whole File on LPT 1 imme-").first, 0) << Screen();
  });
  vs_.Key(KeyEsc);
  HelpScreen();
  EXPECT_EQ(Find(" VIEW - Help ").first, 0) << "closed and the screen given back";
}

TEST_F(HelpScreenTest, PrintingCopiesTheFileToTheLpt1SettingWithItsBox) {
  TempDir dir;
  const std::string file = dir.Write("letter.txt", "Dear printer,\r\nhello.\r\n");
  const std::string printer = dir / "lpt1.out";
  dir.Write("lpt1.out", "before|");
  ::setenv("LPT1", printer.c_str(), 1);
  const std::int64_t start = ClockMs();
  PrintWholeFile(file);
  ::unsetenv("LPT1");
  EXPECT_EQ(TempDir::Read(printer), "before|Dear printer,\r\nhello.\r\n") << "appended to";
  EXPECT_GE(ClockMs() - start, 888);
  const std::string shown = vs_.Output();
  EXPECT_NE(shown.find("printing File »" + file + "«"), std::string::npos);
  EXPECT_NE(shown.find("on LPT1!"), std::string::npos);
  EXPECT_NE(shown.find("One Moment..."), std::string::npos);
  EXPECT_EQ(Find("One Moment...").first, 0) << "the box is taken down";
}

TEST_F(HelpScreenTest, PrintingWithoutAPrinterOrFileSaysNothing) {
  TempDir dir;
  ::setenv("LPT1", (dir / "no/such/dir/lpt").c_str(), 1);
  PrintWholeFile(dir.Write("a.txt", "abc"));
  PrintWholeFile(dir / "missing.txt");
  ::unsetenv("LPT1");
  EXPECT_EQ(Find("One Moment...").first, 0);
  EXPECT_TRUE(vs_.ScriptEmpty());  // no box waited for a key
}

}  // namespace
