// The browser's file side: one read-only file seen through a small cache of
// 4096-byte pages, a scan cursor over those pages, the line model (text lines
// ending at CR, or hex rows of 8 or 16 bytes), counting lines, the walks that
// move the top of the window to a line or a position, copying bytes out, and
// the text search. Nothing here touches the screen: the Browser owns one
// FileWindow, forwards to it and installs its hooks.
//
// Positions and line numbers are 64-bit, so files beyond 2 GB browse like any
// other. There is no line index: every line number comes from counting line
// ends from a point whose number is known (the top, the start, or the end once
// the count is known).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "browser/hex_layout.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/host/dos_result.h"
#include "toolkit/host/pstring.h"

class PatternFinder;

// BrowseOptions bits.
inline constexpr std::uint16_t HexMode = 0x0001;
inline constexpr std::uint16_t ExpandTabs = 0x0002;
inline constexpr std::uint16_t SevenBit = 0x0004;
inline constexpr std::uint16_t ArrowsPage = 0x0008;
inline constexpr std::uint16_t DefaultBrowseOptions = 0x000A;
// Bits that SetBrowseOptions and ClearBrowseOptions leave alone.
inline constexpr std::uint16_t ProtectedOptions = 0;

inline constexpr int PageSize = 4096;
inline constexpr int PageCost = 4106;  // a page and its table entry, for the budget
inline constexpr int MaxPages = 500;
inline constexpr int MinPages = 2;
inline constexpr std::int32_t EmptyFileCode = 1000;
inline constexpr std::size_t MaxSearchText = 30;

// Messages the Browser reports with the codes it gets from here (CP437).
PString OpenErrorText();  // "Datei kann nicht geöffnet werden"
PString EmptyFileText();  // "Datei ist leer"
PString ReadErrorText();  // "Fehler beim Lesen der Datei"
PString NotFoundText();   // "Suchstring nicht gefunden"
inline constexpr std::int32_t NotFoundCode = 27100;

struct PageEntry {
  std::int64_t page = -1;   // page number (position div 4096); -1 = empty
  std::uint16_t count = 0;  // bytes read into the buffer
  std::uint16_t stamp = 0;  // use stamp: the cache's counter at the last use
  MemoryBlock buffer;       // 4096 bytes
};

// The scan position and the page bytes it reads from. The bytes of file
// positions [low, end) are at base[0 .. end - low); outside that range the
// next read loads a page (or reads 0 past the end of the file).
struct ScanCursor {
  std::int64_t position = 0;
  const std::uint8_t* base = nullptr;
  std::int64_t low = 0;
  std::int64_t end = 0;
  std::uint8_t current = 0;  // the last byte read, ANDed with CharMask
};

// A line (hex: row) start and its number.
struct LinePosition {
  std::int64_t pos = 0;
  std::int64_t line = 1;
};

struct SearchOutcome {
  bool searched = false;  // false: empty search text, nothing was done
  bool found = false;
  std::int64_t foundPos = -1;  // start of the line (row) holding the hit; -1 = none
  std::int64_t hitPos = -1;    // first byte of the hit
  std::int64_t hitLength = 0;
};

class FileWindow {
 public:
  FileWindow();
  ~FileWindow();
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  // The page cache from a heap budget (capped by LargestFreeBlock): budget div
  // 4106 pages, at most 500. DosOk, or DosNotEnoughMemory (the construction
  // status 8) for fewer than 2 pages or a failed allocation.
  DosResult Create(std::int64_t heapBudget);
  // Frees the buffers (last to first) and the table; Create makes them anew.
  void FreePages();

  // Closes any open file and opens name (used as given) read-only. DosOk, the
  // DOS code of the failed open (with OpenErrorText), or EmptyFileCode (with
  // EmptyFileText; the file then stays open until the next OpenFile).
  std::int32_t OpenFile(const std::string& name);
  void CloseFile();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& FileName() const { return name_; }

  // Hooks. SignalWork(false) on a cache miss, SignalWork(true) when a long walk
  // starts. The read-error handler gets the DOS code of a failed read; it may
  // throw to abandon the running operation (everything here is left in a
  // consistent state), or return, and the bytes of that page then read as 0.
  void SetSignalWork(std::function<void(bool force)> hook) { signalWork_ = std::move(hook); }
  void SetReadErrorHandler(std::function<void(DosResult code)> hook) {
    readError_ = std::move(hook);
  }
  // Called after every successful page read.
  void SetPageLoaded(std::function<void(const std::uint8_t*, std::uint16_t)> hook) {
    pageLoaded_ = std::move(hook);
  }

  // Options. The result is true when the hex state changed: the two line
  // counts were exchanged, and the Browser drops its markers, block and found
  // line (their line numbers belong to one mode).
  std::uint16_t BrowseOptions() const { return options_; }
  bool SetBrowseOptions(std::uint16_t bits);
  bool ClearBrowseOptions(std::uint16_t bits);
  std::uint8_t CharMask() const { return charMask_; }
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }

  std::int64_t LastPos() const { return lastPos_; }
  std::int64_t TopPos() const { return topPos_; }
  std::int64_t TopLine() const { return topLine_; }
  std::int64_t LineCount() const { return lineCount_; }
  std::int64_t OtherLineCount() const { return otherLineCount_; }
  std::uint16_t UseCounter() const { return useCounter_; }
  // TopPos and TopLine, then RewindToTop (the Browser redraws).
  void SetTop(std::int64_t pos, std::int64_t line);
  void SetTop(LinePosition top) { SetTop(top.pos, top.line); }
  void SetLineCount(std::int64_t count) { lineCount_ = count; }
  void SetOtherLineCount(std::int64_t count) { otherLineCount_ = count; }

  const std::vector<PageEntry>& Pages() const { return pages_; }
  int LastPageIndex() const { return static_cast<int>(pages_.size()) - 1; }

  // Scan cursor.
  const ScanCursor& Cursor() const { return cursor_; }
  std::int64_t ScanPos() const { return cursor_.position; }
  std::uint8_t CurrentByte() const { return cursor_.current; }
  // Scan position := pos with an empty valid range (the next read reloads).
  void SetScanPos(std::int64_t pos);
  // Loads the page of the scan position; outside 0..LastPos the cursor reads
  // zeros instead.
  void LoadPage();
  void FetchByte();
  void StepForward() { ++cursor_.position; }
  void StepBack() { --cursor_.position; }
  void RewindToTop();
  // The raw (unmasked) bytes from the scan position to the end of its page,
  // loading the page when needed; empty past the end of the file.
  std::span<const std::uint8_t> BytesAtScan();

  // Line model.
  void NextLine();
  void PrevLine();
  int RowBytes() const;
  // The columns of a hex row for this file and window width.
  HexLayout HexRowLayout() const { return MakeHexLayout(RowBytes(), lastPos_, width_); }
  std::int64_t RowOf(std::int64_t pos) const { return pos / RowBytes() + 1; }
  std::int64_t RowStart(std::int64_t pos) const {
    return pos & -static_cast<std::int64_t>(RowBytes());
  }
  void CountLines();

  // The top to set for line n (n >= 1) or for the line holding position p;
  // neither changes TopPos or TopLine (the Browser calls SetTop).
  LinePosition GotoLine(std::int64_t n);
  LinePosition GotoPosition(std::int64_t p);
  // Ctrl-PgDn's positions: nothing (false) when TopPos >= LastPos; else the
  // count is made known and TopPos, TopLine := LastPos (hex: its row),
  // LineCount. forSearch: then PrevLine, NextLine and TopPos := the scan
  // position. Without forSearch the Browser follows with PageUp.
  bool EndOfFile(bool forSearch);
  // Copies the bytes from..to-1 (ANDed with CharMask, at most size, none past
  // LastPos) into buffer; the number copied.
  std::size_t CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer, std::size_t size);

  // The search with text and options already prompted (G counts only when
  // prompted). On a hit TopPos and TopLine are the hit's line; on a miss they
  // are unchanged (the Browser reports NotFoundCode). The Browser clears its
  // FoundPos before the call, since a read error may abandon the search, and
  // sets it from the outcome afterwards.
  SearchOutcome Search(const PString& text, const PString& options, bool prompted);
  // Display width of the first n bytes of the top line.
  std::int64_t ColumnOf(std::int64_t n);
  // The HorizOffset that shows a hit (after Search set the top to its line).
  int PlaceHit(const SearchOutcome& hit, int horizOffset, int maxColumn);

 private:
  // Declares the pages a walk reads next; restores the previous declaration.
  class AheadScope {
   public:
    AheadScope(FileWindow& w, int dir, std::int64_t limitPage)
        : w_(w), dir_(w.aheadDir_), limit_(w.aheadLimit_) {
      w.aheadDir_ = dir;
      w.aheadLimit_ = limitPage;
    }
    ~AheadScope() {
      w_.aheadDir_ = dir_;
      w_.aheadLimit_ = limit_;
    }
    AheadScope(const AheadScope&) = delete;
    AheadScope& operator=(const AheadScope&) = delete;

   private:
    FileWindow& w_;
    int dir_;
    std::int64_t limit_;
  };

  bool InRange(std::int64_t pos) const { return pos >= cursor_.low && pos < cursor_.end; }
  void LoadPageAt(std::int64_t pos);
  int LookupEntry(std::int64_t page, int& victim);
  void Stamp(int index);
  void PointAt(int index);
  void ReadFailed(std::int64_t page, DosResult code);
  std::uint16_t PageBytes(std::int64_t page) const;
  void EmptyPages();
  // The masked byte at pos (0 outside 0..LastPos); loads its page.
  std::uint8_t ByteAt(std::int64_t pos);
  std::int64_t AfterLineEnd(std::int64_t crPos);
  std::int64_t FindLineEndBack(std::int64_t from);
  std::int64_t ForwardLines(std::int64_t maxSteps, std::int64_t stopPos);
  std::int64_t BackwardLines(std::int64_t maxSteps, std::int64_t stopPos);
  LinePosition WalkTo(LinePosition from, std::int64_t p);
  bool IsLineStart(std::int64_t pos);
  std::int64_t FindForward(const PatternFinder& finder, std::int64_t s);
  std::int64_t FindBackward(const PatternFinder& finder, std::int64_t s);
  void SignalWork(bool force) {
    if (signalWork_) signalWork_(force);
  }

  std::vector<PageEntry> pages_;
  std::array<std::int16_t, 1024> hint_{};  // page -> entry guess, checked before use
  std::uint16_t useCounter_ = 0;
  std::vector<std::uint32_t> keys_;  // scratch: entries ranked for a run of misses
  // Pages that a long walk will read next: a miss then reads the run of
  // consecutive uncached pages up to aheadLimit_ in one call.
  int aheadDir_ = 0;
  std::int64_t aheadLimit_ = 0;

  DosFile file_;
  std::string name_;
  std::uint16_t options_ = DefaultBrowseOptions;
  std::uint8_t charMask_ = 0xFF;
  int width_ = 80;

  std::int64_t lastPos_ = -1;
  std::int64_t topPos_ = 0;
  std::int64_t topLine_ = 1;
  std::int64_t lineCount_ = 0;
  std::int64_t otherLineCount_ = 0;
  ScanCursor cursor_;

  std::function<void(bool)> signalWork_;
  std::function<void(DosResult)> readError_;
  std::function<void(const std::uint8_t*, std::uint16_t)> pageLoaded_;
};
