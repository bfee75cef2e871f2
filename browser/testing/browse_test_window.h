// Test support: the browser on the virtual screen, framed with scroll bars
// the way the viewer dresses it (inner columns 2..79, rows 2..ScreenRows - 2),
// with the default key table, the default colours and a small page cache.
// The error procedure records every report; tests set the hooks on the
// browser as they need them.
//
//   BrowseTestWindow w;
//   ASSERT_TRUE(w.Open(path));
//   EXPECT_EQ(w.Run({KeyPgDn}), CmdQuit);  // Esc is added at the end
//   EXPECT_EQ(w.Text(1).substr(0, 7), "line 23");
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "toolkit/terminal/testing/virtual_screen.h"

class BrowseTestWindow {
 public:
  struct Report {
    int source = 0;
    int code = 0;
    PString message;
  };

  // width: the inner width (the window starts at column 2).
  explicit BrowseTestWindow(int screenRows = 25, int pages = 8, bool colour = true, int width = 78);
  ~BrowseTestWindow();
  BrowseTestWindow(const BrowseTestWindow&) = delete;
  BrowseTestWindow& operator=(const BrowseTestWindow&) = delete;

  VirtualScreen& Screen() { return vs_; }
  Browser& B() { return browser_; }
  bool Created() const { return created_; }

  // Opens the file; true when the browser holds it (LastError 0).
  bool Open(const std::string& path);
  // Opens the source (a steered one, test_source.h) as Open does.
  bool OpenSource(std::unique_ptr<ByteSource> source);
  // Queues the keys and Esc, runs Process; the ending command.
  CommandCode Run(std::initializer_list<KeyCode> keys);
  // Runs Process on whatever input the test queued on the screen; the
  // ending command.
  CommandCode Process();

  // The text rows of the window (row 1 is the top text row).
  int Rows() const { return browser_.Height(); }
  std::string Text(int row) const;
  // The row as UTF-8: each character once, with its marks (wide ones too).
  std::string TextUtf8(int row) const;
  std::uint8_t TextAttr(int row, int column) const;
  // The error reports since the last call (then forgotten).
  std::vector<Report> TakeReports();
  const std::vector<Report>& Reports() const { return reports_; }

 private:
  VirtualScreen vs_;
  Browser browser_;
  bool created_ = false;
  std::vector<Report> reports_;
};
