#include "view/sort_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/colors.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

bool OnScreen(const VirtualScreen& vs, const std::string& text) {
  for (int r = 1; r <= ScreenRows; ++r)
    if (vs.Row(r).find(Cp437(text)) != std::string::npos) return true;
  return false;
}

class SortOrderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
  }
  // Expects a box with these texts on the screen, then closes it with Enter
  // and waits a moment: the box and the dialog loop after it throw away
  // what is typed meanwhile.
  void ExpectBox(std::vector<std::string> lines) {
    vs_.Call([this, lines] {
      for (const auto& l : lines) EXPECT_TRUE(OnScreen(vs_, l)) << l;
    });
    vs_.Key(KeyEnter);
    vs_.Call([] {});
  }

  VirtualScreen vs_;
};

TEST(SortOrderDialogScreen, ATerminalTooShortForTheWindowGivesTheTooSmallBox) {
  VirtualScreen vs(16);  // the dialog's bottom frame line is row 17
  ResetDialogKeyTable();
  SetProgramTitle("VIEW");
  vs.Call([&] { EXPECT_TRUE(OnScreen(vs, "VIEW needs at least 80x17.")); });
  vs.Key(KeyEnter);
  DirOrder order = OrderBySize;
  EXPECT_FALSE(SortOrderDialog(order));
  EXPECT_EQ(order, OrderBySize);
}

TEST_F(SortOrderDialogTest, OkGivesTheChoiceWhichStartsOnByNameEveryTime) {
  const struct {
    std::vector<KeyCode> keys;
    DirOrder want;
  } cases[] = {
      {{KeyEnter}, OrderByName},
      {{KeyDown, KeyEnter}, OrderBySize},
      {{AltKey('T'), KeyEnter}, OrderByTime},
      {{KeyUp, KeyEnter}, OrderByTime},  // wraps from the first choice to the last
  };
  for (const auto& c : cases) {
    for (KeyCode k : c.keys) vs_.Key(k);
    DirOrder order = OrderBySize;
    EXPECT_TRUE(SortOrderDialog(order));
    EXPECT_EQ(order, c.want);
  }
  vs_.Call([this] { EXPECT_TRUE(OnScreen(vs_, " Choose List-Order ")); });
  vs_.Key(KeyF1);
  ExpectBox({"Use Cursor for selecting", "the specific Sort-Order.",
             "Use <TAB> for changing to next Field/Button"});
  vs_.Keys({KeyDown, KeyEsc});
  DirOrder order = OrderByName;
  EXPECT_FALSE(SortOrderDialog(order));
  EXPECT_EQ(order, OrderByName);
  vs_.Keys({KeyDown, AltKey('C')});
  EXPECT_FALSE(SortOrderDialog(order));
  EXPECT_EQ(order, OrderByName);
}

}  // namespace
