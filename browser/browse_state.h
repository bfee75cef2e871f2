// The browse state: everything the browser knows of the file it shows,
// without a window. It owns the LineModel (the line model with its walks,
// over the page cache of its FileWindow) and holds the position (the top,
// the bottom row's start, the horizontal offset), the counts and options,
// the markers and the block, the search text and options, the long work of a
// command (its busy state, percent and Esc) and the recovery point of a read
// error. Its operations are the browser's commands: the movements, the
// display switches, markers and blocks with their output, going to a line,
// the search and opening another file.
//
// The window over it (browser.h) draws the rows, runs the command loop and
// answers what only a window can: it implements the view hooks below, which
// the state calls to redraw, to scroll one row in, to report an error, to
// show the status and to prompt. The state draws nothing itself.
//
// Error classes: see browse_errors.h. A fatal report leaves the error set
// (HasFailed), which ends the window's command loop.
//
// Read errors. A failed page read is reported ("Fehler beim Lesen der
// Datei") and, while an operation has armed the recovery point (the window's
// command loop for its whole run, GotoPosition nested inside it), abandons
// the work below that operation, which resumes at its recovery step. No
// exception leaves the browser.
//
// Long work. The line model's long walks report their progress here: once
// the work of a command cycle has run for WorkPercentDelayMs, WorkPercent
// says how far the walk has come and the status is shown at each change;
// the figure goes when the walk ends, and within one command it only grows.
// Esc during the walk of an operation that can be abandoned (the move to the
// end, GotoLine, GotoPosition and the slider, the search, the hex and
// line-end switches) abandons it: the view returns to where it was, its rows
// put back as they were shown, and the command loop goes on. Other keys
// typed meanwhile stay for the commands after it.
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
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "browser/browse_errors.h"
#include "browser/file_search.h"
#include "browser/file_window.h"
#include "browser/hit_store.h"
#include "browser/line_model.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/pstring.h"

// What a text or file-name prompt asks. The browser passes flagA 0 to every
// text prompt and flagA, flagB 1 to every file-name prompt, and interprets
// neither; numeric is 1 for the line number only; forWriting and mustExist
// are (0, 1) for a file to open and (1, 0) for an output file. defaultExt is
// the browser's DefaultExt, for file names.
struct PromptRequest {
  std::uint16_t helpCode = 0;
  PString prompt;
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;
  std::uint8_t numeric = 0;
  std::uint8_t forWriting = 0;
  std::uint8_t mustExist = 0;
  std::uint8_t maxLen = 0;
  PString defaultExt;
};
// A text prompt as the browser asks it.
PromptRequest TextPrompt(std::uint16_t helpCode, PString prompt, std::uint8_t numeric,
                         std::uint8_t maxLen);
// A file-name prompt as the browser asks it.
PromptRequest FileNamePrompt(std::uint16_t helpCode, PString prompt, std::uint8_t forWriting,
                             std::uint8_t mustExist, std::uint8_t maxLen);

// Help codes passed to the prompts.
inline constexpr std::uint16_t HelpGotoLine = 39000;
inline constexpr std::uint16_t HelpSearchOptions = 39001;
inline constexpr std::uint16_t HelpOutputFile = 39002;
inline constexpr std::uint16_t HelpNewFile = 39004;
inline constexpr std::uint16_t HelpSearchText = 39010;

// Module constants.
inline constexpr int DefaultMaxColumn = 999;
inline constexpr std::size_t OutputChunk = BulkCopySize;  // block output, per write
inline constexpr std::size_t MaxDefaultExt = 4;
inline constexpr std::size_t MaxSearchOptions = 5;
// The go-to answer: "@$" and the 16 hexadecimal digits of a 64-bit position,
// and room to spare (DOS's 6 held no line past 999999).
inline constexpr std::uint8_t GotoAnswerLength = 20;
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

// The rows a view shows, as the view keeps them to put them back.
class SpooledInput;

class ShownRows {
 public:
  virtual ~ShownRows() = default;
};

class BrowseState {
 public:
  BrowseState();
  virtual ~BrowseState();
  BrowseState(const BrowseState&) = delete;
  BrowseState& operator=(const BrowseState&) = delete;

  // Closes any open file and opens name for browsing from line 1 with no
  // marks, under the line-end rule that the start of the file asks for, its
  // text decoded as UTF-8 when its first 64 KiB are UTF-8 text (one sample
  // tells both: LineModel::OpenFile). Success shows in HasFailed (false =
  // open): a failure is reported with the DOS code ("Datei kann nicht
  // geöffnet werden") or EmptyFileCode ("Datei ist leer"), both fatal.
  void OpenFile(const PString& name);
  // The same for any byte source (tests, spooled input).
  void OpenSource(std::unique_ptr<ByteSource> source);
  // An input spooled as it arrives (not owned; it outlives the view's use of
  // it), shown under name through a SpooledSource; nothing arrived yet is
  // the empty file's error.
  void OpenSpool(const SpooledInput& spool, const PString& name);
  // The spool shown, or null.
  const SpooledInput* Spool() const { return spool_; }
  // A spool whose input still arrives: the command loop then looks for more
  // while it waits for a key (WaitWhileArriving).
  bool Arriving() const;
  // While the spool's input arrives and no key is typed: what arrives is
  // shown (the rows at the end, the status, the scroll ranges), at most
  // once every 100 ms.
  void WaitWhileArriving();
  // Why the last open failed, with its errno and name (DosOk when it did
  // not, or when the file was empty).
  const DosResult& OpenFailure() const { return openFailure_; }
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

  // The position, the counts and the marks.
  std::int64_t LastPos() const { return lines_.LastPos(); }
  std::int64_t TopPos() const { return lines_.TopPos(); }
  std::int64_t TopLine() const { return lines_.TopLine(); }
  // The start of the bottom row, as of the last time the rows were laid out.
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
  // What an output takes: the block, or the hit list's lines while
  // WriteHitLines writes them.
  DosResult WriteOutput(DosFile& out, std::span<std::uint8_t> buffer);

  // Work and the rows.
  void SignalWork(bool force);
  // The scan position := the bottom row's start.
  void RewindToBottom();
  // The start of the top row (hex: of TopPos's row).
  std::int64_t TopRowPos() const;

  // Navigation.
  // The top := (pos, line), the rows redrawn when the view is the current
  // one.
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
  // Takes the size again first: a file that grew shows its new end.
  void EndOfFile(bool forSearch);
  // Follow mode (CmdFollow): the end of the file shown, and each new line
  // as it arrives, until a key is typed (Esc is taken, any other key stays
  // for the next command). A file truncated below what was seen shows its
  // new end (markers and block marks past it dropped); a name that names
  // another file now (rotated) is opened again once the old file's rest is
  // shown; each with a notice (FollowNotice) for a few seconds.
  void Follow();
  bool Following() const { return following_; }
  const PString& FollowNotice() const { return followNotice_; }
  // The size taken again: true when the file grew; the rows that showed the
  // end are drawn again (unless not redraw; a new look or rule the new bytes
  // chose always redraws), the scroll ranges follow.
  bool TakeGrowth(bool redraw = true);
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
  // A formatter's markup (bold, underline, colours) shown, or its bytes
  // (LineModel::ToggleMarkup); the top line and every mark stay.
  void ToggleMarkup();
  void ToggleOptions(std::uint16_t bits);

  // Markers and blocks.
  void ResetMarks();
  void SetMarker(int n);
  void JumpToMarker(int n);
  void MarkBlock(BlockMark mark, bool atEnd);
  void MarkBlockEndAtBottom();
  void JumpToMark(BlockMark mark);
  void ToggleBlock();
  // Writes the visible block to a file (asked through PromptFileName) or to
  // the printer "LPT1" + PrinterNumber - 1.
  virtual void WriteBlock(bool toPrinter);
  // Writes the lines of a hit list (each whole, with its line end, as bytes)
  // to a file asked for as a block's.
  void WriteHitLines(HitStore& store);
  void AskNewFile();

  // Search with the prompts (CmdFind) or repeating the last one (CmdFindNext).
  void Search(bool prompted);
  // The last search repeated in the other direction (CmdFindReverse); the
  // options stay as they were.
  void SearchOtherWay();
  // After a search every hit of its text or pattern in the rows shown is in
  // the found colour (row_hits.h), the found line keeping its look;
  // CmdToggleHits switches it off and on.
  bool HitsShown() const { return hitsOn_ && searched_ && !searchText_.empty(); }
  void ToggleHits();

  // A pager's number before a command (CmdCountDigit), -1 when none.
  std::int64_t Count() const { return count_; }
  // The digit (0..9; any other value is no digit) goes to the end of the
  // count, which stops at the largest 64-bit number.
  void AddCountDigit(int digit);
  // The command after the count has taken it.
  void ForgetCount() { count_ = -1; }
  // The counted line (at least 1), else the top of the file (toEnd: the end).
  void GotoCountedLine(bool toEnd);

  // The view hooks: what the state asks of the window over it.
  // The text rows the view shows.
  virtual int ViewRows() const = 0;
  // The view is the current one: only then are its rows redrawn.
  virtual bool ViewIsCurrent() const = 0;
  // Every row drawn again from the top (the window's UpdateContents).
  virtual void RedrawView() = 0;
  // The rows scroll by one and the row that comes in is drawn from rowPos:
  // direction -1 moves them down (a new top row), 1 up (a new bottom row).
  virtual void ScrollViewIn(int direction, std::int64_t rowPos) = 0;
  // A file was opened: the view takes its size (the scroll ranges).
  virtual void ViewFileOpened() = 0;
  // The rows as the view shows them now, kept to be put back.
  virtual std::unique_ptr<ShownRows> KeepShownRows() const = 0;
  // Puts kept rows back as they were shown; false when they no longer fit
  // the view (it was resized meanwhile): the state then redraws it.
  virtual bool PutBackRows(const ShownRows& rows) = 0;
  // Reports an error with the classes of browse_errors.h.
  virtual void ReportFailure(int code, const PString& message) = 0;
  // A fatal error stays reported.
  virtual bool HasFailed() const = 0;
  // Lets the application show the status.
  virtual void ShowStatus() = 0;
  // The prompts: false means cancelled. The answer holds the preset on entry.
  virtual bool PromptText(const PromptRequest& request, PString& answer) = 0;
  virtual bool PromptFileName(const PromptRequest& request, PString& answer) = 0;
  // After every successful page read; nothing here, for derived windows.
  virtual void PageLoaded(const std::uint8_t* buffer, std::uint16_t byteCount);
  // A command waits that needs no key (the window's stuffed command).
  virtual bool CommandWaiting() const { return false; }

 protected:
  // A new view's state, in two steps around the window's construction: no
  // search text or options, no position or marks, no long work (ClearState);
  // then the default options, the width, MaxColumn 999, printer 1 and no
  // default extension (ResetSettings).
  void ClearState();
  void ResetSettings(int width);
  // The page cache from a heap budget (FileWindow::Create), with the
  // state's hooks on the file side.
  DosResult CreatePages(std::int64_t heapBudget);
  void FreePages();
  // BusyState := 0, and no percent: a new cycle of work.
  void ClearBusy();
  // The screen presented, then up to ms of looking at the keyboard only,
  // over early once a spool shown no longer arrives.
  void LookForKeys(int ms);
  // Follow mode after a truncation: the new end, and the marks past it
  // dropped; after a rotation: the name opened again (false when it cannot
  // be, yet).
  void TakeTruncation();
  bool TakeReplacement();
  void SetFollowNotice(const char* text);
  // The rows were drawn (a full redraw or a row scrolled in): an abandoned
  // operation then draws them again.
  void NoteRowsDrawn() { ++redraws_; }
  // The bottom row starts at pos.
  void SetBottomPos(std::int64_t pos) { bottomPos_ = pos; }
  void SetHorizOffset(int offset) { horizOffset_ = offset; }

  // The non-local exit of a read error: thrown while an operation has armed
  // the recovery point, caught by that operation.
  struct RecoveryPoint {};
  // Arms the recovery point for the operation in whose scope it lives.
  class ArmRecovery {
   public:
    explicit ArmRecovery(BrowseState& s) : s_(s) { ++s_.recoveryDepth_; }
    ~ArmRecovery() { --s_.recoveryDepth_; }
    ArmRecovery(const ArmRecovery&) = delete;
    ArmRecovery& operator=(const ArmRecovery&) = delete;

   private:
    BrowseState& s_;
  };

  // Runs work so that Esc during its walks abandons it: the view, its marks
  // and counts return to what they were (the rows are drawn again only when
  // work drew some). Inside another such operation that one recovers. False
  // when abandoned.
  bool RunAbandonable(const std::function<void()>& work);

 private:
  // The non-local exit of Esc during a long walk: thrown while an operation
  // that can be abandoned runs, caught by the outermost such operation.
  struct WalkAbandoned {};
  // What an abandoned operation puts back: the line state, the offset, the
  // marks, and the bottom line, the redraw count and the rows on screen.
  struct ViewState {
    LineModel::LineState lines;
    int horizOffset = 0;
    std::int64_t foundPos = -1;
    std::array<Marker, 10> markers{};
    Marker blockBegin, blockEnd;
    bool blockVisible = false;
    std::int64_t bottomPos = 0;
    std::uint64_t redraws = 0;
    std::unique_ptr<ShownRows> rows;
  };

  void InstallFileHooks();
  // The state before an open, and after it from the open's result.
  void StartOpening();
  void Opened(const DosResult& result);
  void ReadFailed(DosResult code);
  // The line model's progress hook: the percent, and Esc.
  void WalkProgress(std::int64_t done, std::int64_t total);
  // The line model's end hook: the walk's percent goes.
  void WalkEnded();
  ViewState SaveView() const;
  void RestoreView(const ViewState& view);
  Marker& MarkOf(BlockMark mark) { return mark == BlockMark::Begin ? blockBegin_ : blockEnd_; }

  LineModel lines_;
  int maxColumn_ = DefaultMaxColumn;
  std::uint8_t printerNumber_ = 1;
  PString defaultExt_;
  int recoveryDepth_ = 0;  // > 0 while an operation has armed the recovery point
  PString searchText_;
  PString searchOptions_;
  std::int64_t bottomPos_ = 0;
  std::int64_t foundPos_ = -1;
  HitStore* outputHits_ = nullptr;  // while WriteHitLines writes
  bool hitsOn_ = true;
  bool searched_ = false;  // a search ran since ClearState
  int horizOffset_ = 0;
  std::array<Marker, 10> markers_{};
  Marker blockBegin_{0, 0}, blockEnd_{0, 0};
  std::uint8_t busyState_ = 0;
  bool blockVisible_ = false;
  const SpooledInput* spool_ = nullptr;
  bool following_ = false;
  PString followNotice_;
  std::int64_t followNoticeUntil_ = 0;
  // Long work: its percent and the highest percent of the walks of this
  // cycle that have ended, when it began, when the keyboard was last looked
  // at; abandonable operations running; rows drawn.
  int workPercent_ = -1;
  int endedWalksPercent_ = -1;
  std::int64_t workStartMs_ = 0;
  std::int64_t escCheckMs_ = 0;
  int abandonDepth_ = 0;
  std::uint64_t redraws_ = 0;
  std::int64_t count_ = -1;
  DosResult openFailure_;
};
