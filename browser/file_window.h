// The browser's file side, lowest part: one read-only byte source (a file,
// byte_source.h) seen through a small cache of 4096-byte pages, and the scan
// cursor that reads those pages. Every byte comes from the source: the pages,
// the copies out and the parallel walks read through it.
// The line model (line_model.h) walks the file through it; nothing here
// knows of lines, and nothing touches the screen.
//
// Positions are 64-bit, so files beyond 2 GB browse like any other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "browser/browse_errors.h"
#include "browser/page_cache_index.h"
#include "toolkit/host/byte_source.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/host/dos_result.h"
#include "toolkit/host/pstring.h"

inline constexpr int PageSize = 4096;
inline constexpr int PageCost = 4106;  // a page and its table entry, for the budget
inline constexpr int MaxPages = 500;
inline constexpr int MinPages = 2;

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

class FileWindow {
 public:
  // Declares the pages a walk reads next: dir 1 up to limitPage, -1 down to
  // it. Restores the previous declaration when it ends.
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

  // Closes any open file and opens name (used as given) read-only as a
  // regular file (FileSource), with every page entry empty. DosOk, or the
  // failure of the open. An empty file opens: its LastPos is -1.
  DosResult OpenFile(const std::string& name);
  // The same for any byte source (tests, spooled input); its size now is the
  // size shown.
  DosResult OpenSource(std::unique_ptr<ByteSource> source);
  void CloseFile();
  bool IsOpen() const { return source_ != nullptr; }
  const std::string& FileName() const { return name_; }
  // The source read, while one is open.
  const ByteSource* Source() const { return source_.get(); }

  // How the size changed when it was taken again.
  enum class SizeChange : std::uint8_t { Same, Grown, Shrunk };
  // Takes the source's size again (ByteSource::SizeNow). A source that holds
  // more than LastPos + 1 bytes grows: LastPos follows, and the page that
  // held the old end, read in part, is read anew. One that holds fewer
  // (truncated) takes its new end only with acceptShrink, every page read
  // anew; else it stays as it was (its reads past the new end fail as they
  // did).
  SizeChange TakeSizeAgain(bool acceptShrink = false);

  // Hooks. SignalWork(false) on a cache miss; the line model calls
  // SignalWork(true) when a long walk starts. The read-error handler gets the
  // DOS code of a failed read; it may throw to abandon the running operation
  // (everything here is left in a consistent state), or return, and the bytes
  // of that page then read as 0.
  void SetSignalWork(std::function<void(bool force)> hook) { signalWork_ = std::move(hook); }
  void SetReadErrorHandler(std::function<void(DosResult code)> hook) {
    readError_ = std::move(hook);
  }
  // Called after every successful page read.
  void SetPageLoaded(std::function<void(const std::uint8_t*, std::uint16_t)> hook) {
    pageLoaded_ = std::move(hook);
  }
  void SignalWork(bool force) {
    if (signalWork_) signalWork_(force);
  }

  // Every byte read through the cursor is ANDed with the mask (0x7F in 7-bit
  // mode, else 0xFF).
  std::uint8_t CharMask() const { return charMask_; }
  void SetCharMask(std::uint8_t mask) { charMask_ = mask; }

  std::int64_t LastPos() const { return lastPos_; }
  // The file's first n bytes (fewer when it is shorter; fewer again, or none,
  // when the read fails), read past the page cache: the pages and the scan
  // cursor stay as they were, and a failure is not reported (the pages that
  // are shown report their own).
  std::string Head(std::size_t n);
  // The same for the bytes [offset, offset + n) of the file (fewer at its
  // end; none where it cannot be read).
  std::string BytesAt(std::int64_t offset, std::size_t n);
  std::uint16_t UseCounter() const { return useCounter_; }
  // Reads from the file through the cache so far: a page, or a run of pages,
  // each.
  std::int64_t FileReads() const { return fileReads_; }
  // Reading ahead on (as made) or off: every miss then reads its page alone.
  // The table is the same either way; tests and measures compare the two.
  void SetReadAhead(bool on) { readAhead_ = on; }
  const std::vector<PageEntry>& Pages() const { return pages_; }
  int LastPageIndex() const { return static_cast<int>(pages_.size()) - 1; }

  // Scan cursor.
  const ScanCursor& Cursor() const { return cursor_; }
  std::int64_t ScanPos() const { return cursor_.position; }
  std::uint8_t CurrentByte() const { return cursor_.current; }
  // Scan position := pos with an empty valid range (the next read reloads).
  void SetScanPos(std::int64_t pos);
  // Scan position := pos, the page kept: the next read tests the range.
  void MoveScan(std::int64_t pos) { cursor_.position = pos; }
  // Loads the page of the scan position; outside 0..LastPos the cursor reads
  // zeros instead.
  void LoadPage();
  void FetchByte();
  void StepForward() { ++cursor_.position; }
  void StepBack() { --cursor_.position; }
  // Scan position := pos, then FetchByte: the masked byte at pos (0 outside
  // 0..LastPos).
  std::uint8_t ByteAt(std::int64_t pos);
  // The raw (unmasked) bytes from the scan position to the end of its page,
  // loading the page when needed; empty past the end of the file.
  std::span<const std::uint8_t> BytesAtScan();
  // The cursor with the page holding pos (0 <= pos <= LastPos) in its range,
  // loaded on a miss; the scan position does not move.
  const ScanCursor& PageAt(std::int64_t pos) {
    if (!InRange(pos)) LoadPageAt(pos);
    return cursor_;
  }
  bool InRange(std::int64_t pos) const { return pos >= cursor_.low && pos < cursor_.end; }

  // Copying out. Hands the bytes from..to-1 (from >= 0; ANDed with the mask,
  // none past LastPos) to sink in pieces of buffer.size() bytes, the last one
  // shorter, read straight from the file into buffer: the pages, their stamps
  // and the scan cursor stay as they were. Each read counts as a page miss
  // (SignalWork). A page that cannot be read (a failed read, or the file
  // shrank) is a page read's read error: the bytes before that page reach
  // the sink first, then the handler is called; when it returns, the page
  // goes as zeros. The sink answers false to stop; then nothing more is read
  // and the result is false.
  using ByteSink = std::function<bool(std::span<const std::uint8_t> bytes)>;
  bool StreamRange(std::int64_t from, std::int64_t to, std::span<std::uint8_t> buffer,
                   const ByteSink& sink);
  // The raw bytes pos..pos+n-1 (pos >= 0) read straight from the source
  // (ByteSource::ReadAt): no mask, no hooks, no read error reported, the
  // pages and the cursor untouched. Safe to call from several threads at
  // once (one pread each).
  DosResult ReadDirect(std::int64_t pos, void* buffer, std::size_t n, std::size_t& got);

 private:
  static constexpr std::size_t NoEntry = PageCacheIndex::NoEntry;
  static constexpr std::int64_t AheadRun = 128;  // pages read in one call at most

  void LoadPageAt(std::int64_t pos);
  // Follows the walk: consecutive pages in one direction make a streak.
  void NoteWalk(std::int64_t page);
  // The pages a miss at page reads in one call, itself included, and their
  // direction: a declared walk's pages from it on, else, once the walk has
  // crossed a couple of pages in one direction, more pages that way the
  // longer it goes; 1 otherwise. Never past the file or an entry's page.
  std::int64_t RunLength(std::int64_t page, int& dir);
  // Read-ahead buffers, made on first use; false when none can be had.
  bool EnsureAheadBuffers();
  // The read-ahead buffer holding page goes to the entry, whose old buffer
  // takes its place; false when no read-ahead buffer holds page.
  bool TakeAhead(std::int64_t page, std::size_t entry);
  void Claim(std::size_t entry, std::int64_t page);
  void Empty(std::size_t entry);
  void Stamp(std::size_t index);
  void PointAt(std::size_t index);
  void ReadFailed(std::int64_t page, DosResult code);
  std::uint16_t PageBytes(std::int64_t page) const;
  void EmptyPages();
  void DropAhead();

  std::vector<PageEntry> pages_;
  PageCacheIndex index_;
  std::uint16_t useCounter_ = 0;
  // Pages read ahead of the walk, not yet claimed by an entry: buffer j
  // holds page aheadFirst_ + j while aheadHeld_[j].
  std::vector<MemoryBlock> ahead_;
  std::int64_t aheadFirst_ = 0;
  std::array<bool, AheadRun> aheadHeld_{};
  bool aheadFailed_ = false;  // no read-ahead buffers could be had
  bool readAhead_ = true;
  std::int64_t fileReads_ = 0;
  // The walk as the page loads show it.
  std::int64_t lastPage_ = -1;
  int streakDir_ = 0;
  std::int64_t streak_ = 0;
  // A declared walk: the pages up to aheadLimit_ in direction aheadDir_.
  int aheadDir_ = 0;
  std::int64_t aheadLimit_ = 0;

  std::unique_ptr<ByteSource> source_;
  std::string name_;
  std::uint8_t charMask_ = 0xFF;
  std::int64_t lastPos_ = -1;
  ScanCursor cursor_;

  std::function<void(bool)> signalWork_;
  std::function<void(DosResult)> readError_;
  std::function<void(const std::uint8_t*, std::uint16_t)> pageLoaded_;
};
