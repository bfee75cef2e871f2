#include "view/browse_file.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/browse_commands.h"
#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/temp_dir.h"
#include "toolkit/key_table.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/virtual_screen.h"
#include "view/search_dialog.h"

namespace {

class BrowseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetBrowseCommands();
    ResetDialogKeyTable();
    SetSearchDefaults();
  }
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= ScreenRows; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  bool Shows(const std::string& utf8) const { return Screen().find(utf8) != std::string::npos; }
  // Lines "line 1" .. "line n" ending in CR LF.
  std::string Lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
  }
  VirtualScreen vs_;
  TempDir dir_;
};

TEST_F(BrowseFileTest, SearchFindsTheText) {
  const std::string f = dir_.Write("a.txt", Lines(200));
  vs_.Key(CharKey('S'));
  vs_.Type("line 150");
  vs_.Key(KeyEnter);
  vs_.Call([&] { std::cerr << Screen(); });
  vs_.Key(KeyEsc);
  BrowseFile(f);
}

}  // namespace
