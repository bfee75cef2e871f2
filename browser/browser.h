// The Browser: one read-only file in a command window of the toolkit.
//
// The browser is two parts. The browse state (browse_state.h) is everything
// it knows of the file and every command's work, without a window: the line
// model over the page cache, the position, counts and options, the markers
// and the block with their output, the search, long work and the recovery
// point. The window here is thin: it draws the rows (browser_rows.cpp,
// built by the line model's row routines, line_rows.h), runs the command
// loop and the mouse (browser_commands.cpp), and answers the state's view
// hooks: redraws, a row scrolled in, the error report, the status and the
// prompts.
//
// The browser never shows a dialog: it asks through three hooks (status, text
// prompt, file-name prompt), reports every error through the toolkit's
// ReportError with the error-source code 9 to the error procedure that the
// application installs, and hands back every command from 200 up. Error
// classes: browse_errors.h; a fatal error ends Process with CmdError, a
// warning lets it go on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "browser/browse_state.h"
#include "browser/pattern_matcher.h"
#include "toolkit/host/pstring.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_window.h"
#include "toolkit/windows/commands.h"

struct ShownRow;

class Browser;

// The hooks, as the browser calls them. The answer holds the preset text on
// entry; false means cancelled.
using TextPromptHook = std::function<bool(const PromptRequest& request, PString& answer)>;
using FileNamePromptHook = std::function<bool(const PromptRequest& request, PString& answer)>;
// Lets the application show status: it reads BusyState, TopLine, FileName.
using StatusHook = std::function<void(Browser& browser)>;

// Added to the window options.
inline constexpr std::uint32_t BrowserWindowOption = 0x0008;

class Browser : public CommandWindow, public BrowseState {
 public:
  Browser();
  ~Browser() override;

  // Constructs over the inner rectangle (left..right, top..bottom) with the
  // colour set, the window options (BrowserWindowOption added) and a heap
  // budget for the page cache (capped by the largest free block): budget div
  // 4106 pages, at most 500. False when the window cannot be created, or
  // (InitStatus 8, insufficient memory) for fewer than 2 pages or a failed
  // allocation; whatever was made is freed again.
  bool Create(int left, int top, int right, int bottom, const ColorSet& colors,
              std::uint32_t windowOptions, std::int64_t heapBudget);
  // Frees the pages, closes the file and destroys the window.
  void Destroy() override;

  void SetStatusHook(StatusHook hook) { statusHook_ = std::move(hook); }
  void SetTextPromptHook(TextPromptHook hook) { textPromptHook_ = std::move(hook); }
  void SetFileNamePromptHook(FileNamePromptHook hook) { fileNamePromptHook_ = std::move(hook); }

  // A stuffed reply of the command source is the answer (true); otherwise the
  // hook's result, false without a hook. The answer is cut to maxLen.
  bool PromptText(const PromptRequest& request, PString& answer) override;
  // A stuffed reply gets DefaultExt when it has no extension. With the hook,
  // true only when the hook says true and the answer is not empty; the hook
  // gets the request with DefaultExt.
  bool PromptFileName(const PromptRequest& request, PString& answer) override;
  // Calls the status hook when one is installed and the window is current.
  void ShowStatus() override;
  // Draws the line (hex: row) that starts at pos into screen row `row`; the
  // scan position stays where it was.
  virtual void DrawLine(int row, std::int64_t pos);
  virtual void UpdateScrollBars();
  // Redraws every window row from TopPos.
  void UpdateContents() override;
  // The command loop; the ending command stays in LastCommand (CmdQuit,
  // CmdError, a command from 200 up, an exit command, or a mouse command the
  // application must look at).
  void Process() override;

  ColorPair BlockColor() const { return blockColor_; }
  ColorPair MarkerColor() const { return markerColor_; }
  ColorPair FoundColor() const { return foundColor_; }

  void SetScrollLimits();
  // True when Process must end on this mouse command.
  bool HandleMouse(CommandCode command);

  // The view hooks of the browse state.
  int ViewRows() const override { return Bottom() - Top() + 1; }
  bool ViewIsCurrent() const override { return IsCurrentWindow(); }
  void RedrawView() override { UpdateContents(); }
  void ScrollViewIn(int direction, std::int64_t rowPos) override;
  void ViewFileOpened() override { SetScrollLimits(); }
  std::unique_ptr<ShownRows> KeepShownRows() const override;
  bool PutBackRows(const ShownRows& rows) override;
  void ReportFailure(int code, const PString& message) override { ReportError(code, message); }
  bool HasFailed() const override { return LastError() != 0; }
  bool CommandWaiting() const override { return HasStuffedCommand(); }

 private:
  // Runs one command; true when Process ends.
  bool Execute(CommandCode command);
  std::uint8_t RowAttribute(std::int64_t pos) const;
  int MarkerDigit(std::int64_t pos) const;
  void WriteRow(int row, const PString& text, std::uint8_t attr, int marker) const;
  // The search as the rows match it, made again when the search or the
  // file's reading changes (the key says for what).
  const PatternMatcher* RowMatcher();
  // Overlays the hits of the row at pos, drawn in screen row `row`.
  void DrawRowHits(int row, std::int64_t pos, const PString& text, int marker);
  void DrawDecodedRowHits(int row, std::int64_t pos, std::size_t columns, int marker);
  void DrawMarkedRowHits(int row, std::int64_t pos, const ShownRow& shown, int marker);
  void WriteShownRow(int row, const ShownRow& shown, std::size_t columns, std::uint8_t attr,
                     int marker) const;

  TextPromptHook textPromptHook_;
  FileNamePromptHook fileNamePromptHook_;
  StatusHook statusHook_;
  ColorPair blockColor_, markerColor_, foundColor_;
  PatternMatcher rowMatcher_;
  std::string rowMatcherKey_;
};
