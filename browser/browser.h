// The Browser: one read-only file in a command window of the toolkit.
//
// The file side is a LineModel that the browser owns: the line model with its
// walks and copying, over the page cache and scan cursor of its FileWindow;
// the search core (FileSearch) works on it. Each file is read by the line-end
// rule that its start asks for (DOS or Unix, line_end_rule.h); Ctrl-Q Ctrl-L
// switches it. The browser adds the window:
// drawing text and hex rows, the command loop with its movements, markers and
// blocks with their output, the prompted search, and the error report with
// its classes.
//
// The browser never shows a dialog: it asks through three hooks (status, text
// prompt, file-name prompt), reports every error through the toolkit's
// ReportError with the error-source code 9 to the error procedure that the
// application installs, and hands back every command from 200 up.
//
// Error classes (ReportError): the DOS codes of opening and reading and 1000
// (empty file) are fatal and end Process with CmdError; 10000 + a DOS code,
// 10002, 17101, 27100 and 27102 are warnings and Process goes on.
//
// Read errors. A failed page read is reported ("Fehler beim Lesen der
// Datei") and, while an operation has armed the recovery point (Process for
// its whole run, GotoPosition nested inside it), abandons the work below that
// operation, which resumes at its recovery step. No exception leaves the
// browser.
//
// Long work. The line model's long walks report their progress to the
// browser: once the work of a command cycle has run for WorkPercentDelayMs,
// WorkPercent says how far the walk has come and the status hook hears of
// each change; the figure goes when the walk ends, and within one command it
// only grows. Esc during the walk of an operation that can be abandoned
// (the move to the end, GotoLine, GotoPosition and the slider, the search,
// the hex and line-end switches) abandons it: the view returns to where it
// was, its rows put back as they were shown, and Process goes on. Other keys typed meanwhile stay
// for the commands after it.
//
// Host rules: the file name is kept as given (no upper-casing); only regular
// files are opened; the browsed file is never written (creating it as block
// output fails as a sharing violation, 10032).
//
// Positions and line numbers are 64-bit, so files past 2 GB browse like any
// other; every other width is as the browser defines it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "browser/file_search.h"
#include "browser/file_window.h"
#include "browser/line_model.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/pstring.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_window.h"
#include "toolkit/windows/commands.h"

class Browser;

// The hooks, as the browser calls them. The answer holds the preset text on
// entry; false means cancelled.
using TextPromptHook =
    std::function<bool(std::uint16_t helpCode, const PString& prompt, std::uint8_t flagA,
                       std::uint8_t numeric, std::uint8_t maxLen, PString& answer)>;
using FileNamePromptHook =
    std::function<bool(std::uint16_t helpCode, const PString& prompt, std::uint8_t flagA,
                       std::uint8_t flagB, std::uint8_t forWriting, std::uint8_t mustExist,
                       std::uint8_t maxLen, const PString& defaultExt, PString& answer)>;
// Lets the application show status: it reads BusyState, TopLine, FileName.
using StatusHook = std::function<void(Browser& browser)>;

// Help codes passed to the prompts.
inline constexpr std::uint16_t HelpGotoLine = 39000;
inline constexpr std::uint16_t HelpSearchOptions = 39001;
inline constexpr std::uint16_t HelpOutputFile = 39002;
inline constexpr std::uint16_t HelpNewFile = 39004;
inline constexpr std::uint16_t HelpSearchText = 39010;

// The browser's error-source code and its own error codes.
inline constexpr int BrowserErrorSource = 9;
inline constexpr int OutputErrorBase = 10000;  // + the DOS code of block output
inline constexpr int NewFileNotFoundCode = 10002;
inline constexpr int ConsoleOutputCode = 17101;
inline constexpr int BadNumberCode = 27102;
// (EmptyFileCode 1000 is in file_window.h, NotFoundCode 27100 in file_search.h.)

// Module constants.
inline constexpr int DefaultMaxColumn = 999;
inline constexpr std::size_t OutputChunk = BulkCopySize;  // block output, per write
inline constexpr std::size_t MaxDefaultExt = 4;
inline constexpr std::size_t MaxSearchOptions = 5;
// The go-to answer: "@$" and the 16 hexadecimal digits of a 64-bit position,
// and room to spare (DOS's 6 held no line past 999999).
inline constexpr std::uint8_t GotoAnswerLength = 20;
inline constexpr std::uint32_t BrowserWindowOption = 0x0008;  // added to the window options
// Long work shows its percent once it has run this long; the keyboard is
// looked at for Esc at most this often meanwhile.
inline constexpr std::int64_t WorkPercentDelayMs = 500;
inline constexpr std::int64_t EscCheckMs = 50;

// A marker: a line (hex: row) start and its number. Numbered markers are
// unset at (-1, -1); block marks are unset at (0, 0) and count as set when
// their line is not 0.
struct Marker {
  std::int64_t pos = -1;
  std::int64_t line = -1;
  bool operator==(const Marker&) const = default;
};

enum class BlockMark : std::uint8_t { Begin, End };

class Browser : public CommandWindow {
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

  // Closes any open file and opens name for browsing from line 1 with no
  // marks, under the line-end rule that the start of the file asks for, its
  // text decoded as UTF-8 when its first 64 KiB are UTF-8 text. The caller
  // learns success from LastError (0 = open): the DOS code ("Datei kann
  // nicht geöffnet werden") or 1000 ("Datei ist leer"), both fatal and left
  // set.
  void OpenFile(const PString& name);
  void CloseFile();
  // The name under which the file was opened, as given.
  const std::string& FileName() const { return lines_.File().FileName(); }

  // Options (HexMode, ExpandTabs, SevenBit, ArrowsPage). Changing the hex
  // state exchanges the two line counts and drops markers, block and found
  // line.
  std::uint16_t BrowseOptions() const { return lines_.BrowseOptions(); }
  void SetBrowseOptions(std::uint16_t bits);
  void ClearBrowseOptions(std::uint16_t bits);
  std::uint8_t CharMask() const { return lines_.CharMask(); }
  // What ends a text line in the file shown (DosLineEnds or UnixLineEnds).
  const LineEndRule& LineEnds() const { return lines_.Rule(); }

  void SetStatusHook(StatusHook hook) { statusHook_ = std::move(hook); }
  void SetTextPromptHook(TextPromptHook hook) { textPromptHook_ = std::move(hook); }
  void SetFileNamePromptHook(FileNamePromptHook hook) { fileNamePromptHook_ = std::move(hook); }

  // A stuffed reply of the command source is the answer (true); otherwise the
  // hook's result, false without a hook. The answer is cut to maxLen.
  virtual bool PromptText(std::uint16_t helpCode, const PString& prompt, std::uint8_t flagA,
                          std::uint8_t numeric, std::uint8_t maxLen, PString& answer);
  // A stuffed reply gets DefaultExt when it has no extension. With the hook,
  // true only when the hook says true and the answer is not empty.
  virtual bool PromptFileName(std::uint16_t helpCode, const PString& prompt, std::uint8_t flagA,
                              std::uint8_t flagB, std::uint8_t forWriting, std::uint8_t mustExist,
                              std::uint8_t maxLen, PString& answer);
  // Calls the status hook when one is installed and the window is current.
  virtual void ShowStatus();
  // After every successful page read; nothing here, for derived windows.
  virtual void PageLoaded(const std::uint8_t* buffer, std::uint16_t byteCount);
  // Draws the line (hex: row) that starts at the scan position into screen
  // row `row`; the scan position ends on the line's line end (hex: after the
  // row).
  virtual void DrawLine(int row);
  // Writes the visible block to a file (asked through PromptFileName) or to
  // the printer "LPT1" + PrinterNumber - 1.
  virtual void WriteBlock(bool toPrinter);
  virtual void UpdateScrollBars();
  // Redraws every window row from TopPos.
  void UpdateContents() override;
  // The command loop; the ending command stays in LastCommand (CmdQuit,
  // CmdError, a command from 200 up, an exit command, or a mouse command the
  // application must look at).
  void Process() override;

  // Fields the application reads.
  std::int64_t LastPos() const { return lines_.LastPos(); }
  std::int64_t TopPos() const { return lines_.TopPos(); }
  std::int64_t TopLine() const { return lines_.TopLine(); }
  std::int64_t BottomPos() const { return bottomPos_; }
  std::int64_t FoundPos() const { return foundPos_; }
  std::int64_t LineCount() const { return lines_.LineCount(); }
  std::int64_t OtherLineCount() const { return lines_.OtherLineCount(); }
  int HorizOffset() const { return horizOffset_; }
  int MaxColumn() const { return maxColumn_; }
  // Window width in columns, as of the last full redraw.
  int BrowseWidth() const { return lines_.Width(); }
  std::uint8_t BusyState() const { return busyState_; }
  // How far the long walk of this command cycle has come, 0..100, once the
  // work has run for WorkPercentDelayMs; -1 before that, without long work
  // and once the walk has ended. A later walk of the same cycle shows its
  // figure only once it passes those of the walks before it, so the figure
  // of one command only grows.
  int WorkPercent() const { return workPercent_; }
  const std::array<Marker, 10>& Markers() const { return markers_; }
  const Marker& BlockBegin() const { return blockBegin_; }
  const Marker& BlockEnd() const { return blockEnd_; }
  bool BlockVisible() const { return blockVisible_; }
  // The search text (at most 30) and option letters (at most 5); they
  // survive opening another file and preset the next prompts. The
  // application's search dialog may fill them.
  PString& SearchText() { return searchText_; }
  const PString& SearchText() const { return searchText_; }
  PString& SearchOptions() { return searchOptions_; }
  const PString& SearchOptions() const { return searchOptions_; }
  std::uint8_t PrinterNumber() const { return printerNumber_; }
  void SetPrinterNumber(std::uint8_t n) { printerNumber_ = n; }
  const PString& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(std::string_view ext) { defaultExt_ = Cut(ext, MaxDefaultExt); }
  ColorPair BlockColor() const { return blockColor_; }
  ColorPair MarkerColor() const { return markerColor_; }
  ColorPair FoundColor() const { return foundColor_; }

  // The file side (derived windows, tests).
  LineModel& Lines() { return lines_; }
  const LineModel& Lines() const { return lines_; }
  FileWindow& File() { return lines_.File(); }
  const FileWindow& File() const { return lines_.File(); }
  // Copies file bytes from..to-1 (ANDed with CharMask, at most size, none
  // past LastPos) into buffer; the number copied. A read error is reported
  // and, with an armed recovery point, abandons the running command.
  std::size_t CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer, std::size_t size);
  // Writes the file bytes from..to-1 (ANDed with CharMask, none past
  // LastPos) to out, one write per buffer.size() bytes, read straight from
  // the file (the page cache stays as it was). DosOk, or the code of the
  // write that failed: what went before it stays written, nothing after it
  // is tried. A read error is reported as CopyRange's, once the bytes before
  // the failed page are written.
  DosResult WriteRange(std::int64_t from, std::int64_t to, DosFile& out,
                       std::span<std::uint8_t> buffer);

  // Display.
  void SetScrollLimits();
  void SignalWork(bool force);
  void RewindToBottom();

  // Navigation.
  void SetTop(std::int64_t pos, std::int64_t line);
  void GotoLine(std::int64_t line);
  // The line (row) holding pos becomes the top line; no redraw.
  void GotoPosition(std::int64_t pos);
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void ScrollLeft(int n);
  void ScrollRight(int n);
  void RightEdge();
  // Display width of the line from the scan position (hex: the row's
  // length, HexLayout).
  std::int64_t LineWidth();
  void TopOfFile();
  void EndOfFile(bool forSearch);
  // The go-to question (goto_answer.h): a line, "N%" or "@N".
  void AskGotoLine();
  // The line (row) percent percent into the file becomes the top line; 100
  // is the end (the last page, as EndOfFile shows it).
  void GotoPercent(int percent);
  // The line (row) that holds byte pos becomes the top line.
  void GotoOffset(std::int64_t pos);
  void ToggleHexMode();
  void ToggleSevenBit();
  // The other line-end rule for the file shown (Ctrl-Q Ctrl-L).
  void ToggleLineEnds();
  // UTF-8 decoding of the text on or off (LineModel::Utf8Display).
  void ToggleUtf8();
  void ToggleOptions(std::uint16_t bits);
  // True when Process must end on this mouse command.
  bool HandleMouse(CommandCode command);

  // Markers and blocks.
  void ResetMarks();
  void SetMarker(int n);
  void JumpToMarker(int n);
  void MarkBlock(BlockMark mark, bool atEnd);
  void MarkBlockEndAtBottom();
  void JumpToMark(BlockMark mark);
  void ToggleBlock();
  void AskNewFile();

  // Search with the prompts (CmdFind) or repeating the last one (CmdFindNext).
  void Search(bool prompted);
  // The last search repeated in the other direction (CmdFindReverse); the
  // options stay as they were.
  void SearchOtherWay();

  // The number typed before a command (CmdCountDigit), -1 when none.
  std::int64_t Count() const { return count_; }

 private:
  // The non-local exit of a read error: thrown while an operation has armed
  // the recovery point, caught by that operation.
  struct RecoveryPoint {};
  // Arms the recovery point for the operation in whose scope it lives.
  class ArmRecovery {
   public:
    explicit ArmRecovery(Browser& b) : b_(b) { ++b_.recoveryDepth_; }
    ~ArmRecovery() { --b_.recoveryDepth_; }
    ArmRecovery(const ArmRecovery&) = delete;
    ArmRecovery& operator=(const ArmRecovery&) = delete;

   private:
    Browser& b_;
  };

  // The non-local exit of Esc during a long walk: thrown while an operation
  // that can be abandoned runs, caught by the outermost such operation.
  struct WalkAbandoned {};
  // What an abandoned operation puts back: the line state, the offset, the
  // marks, and the bottom line, the redraw count and the cells of the rows
  // on screen.
  struct ViewState {
    LineModel::LineState lines;
    int horizOffset = 0;
    std::int64_t foundPos = -1;
    std::array<Marker, 10> markers{};
    Marker blockBegin, blockEnd;
    bool blockVisible = false;
    std::int64_t bottomPos = 0;
    std::uint64_t redraws = 0;
    std::vector<Cell> rows;
  };

  void InstallFileHooks();
  void ReadFailed(DosResult code);
  // The line model's progress hook: the percent, and Esc.
  void WalkProgress(std::int64_t done, std::int64_t total);
  // The line model's end hook: the walk's percent goes.
  void WalkEnded();
  // Runs work so that Esc during its walks abandons it: the view, its marks
  // and counts return to what they were (the rows are drawn again only when
  // work drew some). Inside another such operation that one recovers. False
  // when abandoned.
  bool RunAbandonable(const std::function<void()>& work);
  ViewState SaveView() const;
  void RestoreView(const ViewState& view);
  // BusyState := 0, and no percent: a new cycle of work.
  void ClearBusy();
  // Runs one command; true when Process ends.
  bool Execute(CommandCode command);
  Marker& MarkOf(BlockMark mark) { return mark == BlockMark::Begin ? blockBegin_ : blockEnd_; }
  std::uint8_t RowAttribute(std::int64_t pos) const;
  int MarkerDigit(std::int64_t pos) const;
  void BuildTextRow(PString& row);
  void BuildHexRow(PString& row);
  void WriteRow(int row, const PString& text, std::uint8_t attr, int marker) const;

  LineModel lines_;
  int maxColumn_ = DefaultMaxColumn;
  std::uint8_t printerNumber_ = 1;
  PString defaultExt_;
  int recoveryDepth_ = 0;  // > 0 while an operation has armed the recovery point
  TextPromptHook textPromptHook_;
  FileNamePromptHook fileNamePromptHook_;
  StatusHook statusHook_;
  ColorPair blockColor_, markerColor_, foundColor_;
  PString searchText_;
  PString searchOptions_;
  std::int64_t bottomPos_ = 0;
  std::int64_t foundPos_ = -1;
  int horizOffset_ = 0;
  std::array<Marker, 10> markers_{};
  Marker blockBegin_{0, 0}, blockEnd_{0, 0};
  std::uint8_t busyState_ = 0;
  bool blockVisible_ = false;
  // Long work: its percent and the highest percent of the walks of this
  // cycle that have ended, when it began, when the keyboard was last looked
  // at; abandonable operations running; full and partial redraws.
  int workPercent_ = -1;
  int endedWalksPercent_ = -1;
  std::int64_t workStartMs_ = 0;
  std::int64_t escCheckMs_ = 0;
  int abandonDepth_ = 0;
  std::uint64_t redraws_ = 0;
  std::int64_t count_ = -1;
};
