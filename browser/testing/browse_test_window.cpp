/*
 * Drives a real browser on a virtual screen and reads the outcome back from the screen's cells.
 * The constructor builds the window and hooks the error reports; a test then opens something,
 * queues keys and lets the command loop consume them. If creation fails, the scroll bars and the
 * error hook are left out, so Created has to be checked first.
 */
#include "browser/testing/browse_test_window.h"

#include "browser/browse_key_table.h"
#include "lib/colors.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/screen.h"

BrowseTestWindow::BrowseTestWindow(int screenRows, int pages, bool colour, int width)
    : vs_(screenRows, colour) {
  ResetBrowseCommands();
  ColorSet colours;
  GetColorSet(colours);
  // The left column is 2, so the right one is width + 1: a width of 78 ends at column 79.
  created_ = browser_.Create(2, 2, width + 1, ScreenRows - 2, colours, 0x0103,
                             static_cast<std::int64_t>(pages) * PageCost);
  if (!created_) return;
  browser_.AddVerticalScrollBar(width + 1, 1, ScreenRows - 3, 0x12, 0xB1);
  browser_.AddHorizontalScrollBar(ScreenRows - 2, 20, width, 0x1D, 0xB1);
  browser_.SetErrorProcedure([this](int source, int& code, const PString& message) {
    reports_.push_back(Report{source, code, message});
  });
}

BrowseTestWindow::~BrowseTestWindow() {
  browser_.Destroy();
}

bool BrowseTestWindow::Open(const std::string& path) {
  // Old errors are cleared first, so LastError speaks of this opening alone.
  browser_.ClearErrors();
  browser_.OpenFile(path);
  return browser_.LastError() == 0;
}

bool BrowseTestWindow::OpenSource(std::unique_ptr<ByteSource> source) {
  browser_.ClearErrors();
  browser_.OpenSource(std::move(source));
  return browser_.LastError() == 0;
}

CommandCode BrowseTestWindow::Run(std::initializer_list<KeyCode> keys) {
  vs_.Keys(keys);
  vs_.Key(KeyEsc);
  return Process();
}

CommandCode BrowseTestWindow::Process() {
  browser_.Process();
  return browser_.LastCommand();
}

std::string BrowseTestWindow::Text(int row) const {
  // Rows and columns count from 1: row 1 is the screen row Top, and Left - 1 is the string index.
  return vs_.Row(browser_.Top() + row - 1)
      .substr(static_cast<std::size_t>(browser_.Left() - 1),
              static_cast<std::size_t>(browser_.Width()));
}

std::string BrowseTestWindow::TextUtf8(int row) const {
  std::string text;
  const int screenRow = browser_.Top() + row - 1;
  for (int c = browser_.Left(); c <= browser_.Right(); ++c) {
    const Cell cell = GetCell(screenRow, c);
    // A wide character's second cell is skipped, or it would add a character of its own.
    if (cell.flags & Cell::Trail) continue;
    AppendUtf8(text, cell.ch == 0 ? U' ' : cell.ch);
    for (char32_t m : CellMarks(cell.marks)) AppendUtf8(text, m);
  }
  return text;
}

std::uint8_t BrowseTestWindow::TextAttr(int row, int column) const {
  return vs_.Attr(browser_.Top() + row - 1, browser_.Left() + column - 1);
}

std::vector<BrowseTestWindow::Report> BrowseTestWindow::TakeReports() {
  std::vector<Report> out;
  // The swap hands over the reports and leaves the member empty for the next call.
  out.swap(reports_);
  return out;
}
