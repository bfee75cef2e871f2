// Design note: the page cache and the scan cursor.
//
// Pages. An entry holds one 4096-byte page of the file; a page lives in at
// most one entry. A lookup that hits refreshes the entry's use stamp; a miss
// reads the page into the victim: the entry with the smallest stamp, the first
// of equal ones. The use counter runs to 0xFFFF, then every stamp drops to 0
// (so the first entry goes next). An exact index (page_cache_index.h) finds
// the entry of a page and the victim without looking at every entry.
// Every page buffer and read-ahead buffer starts on a page boundary
// (page_aligned.h), where the kernel's copy into it runs fastest.
//
// Reading ahead. A miss may read the pages that the walk reaches next in the
// same call: the pages a long walk declares (counting lines, stepping towards
// a far position, the search), and, for any walk that has crossed a couple
// of pages in one direction, more pages that way, backward too, the more the
// longer it goes (a single step over a long line, the backward scan for a
// line end, the rows drawn). The run of consecutive uncached pages goes in
// one call into spare read-ahead buffers, not into entries: a page becomes
// an entry's only when the walk reaches it, as a miss (signalled, stamped,
// reported loaded) whose buffer is exchanged for the entry's instead of being
// read. So the table is at every moment what page-by-page reading leaves,
// however early the walk stops; pages read ahead and never reached are simply
// dropped.
//
// The source as opened. LastPos is the source's size when it is opened (its
// SizeNow), fixed from then on: a page read never asks for bytes past it, so
// a source that grows shows its old end, and a read that returns fewer bytes
// than the page held (the file shrank) is a read error. A failed page is
// never claimed by its entry; the handler may throw to abandon the
// operation. When it returns, that page reads as zeros.
//
// A file's size is the bytes it holds when it is opened, not the size it
// states (file_source.h): a file of the kernel's (/sys: size 4096, five bytes
// of text) shows its five bytes, where the stated size gave a blank window
// and a read error at the first page down. A file that holds its size keeps
// it, so a file that shrinks later while it is viewed still gives the read
// error and no shrink goes unnoticed; one that holds nothing is an empty
// file, LastPos -1.
//
// Copying out. A block of gigabytes is read straight from the file into the
// caller's buffer, not through the pages: a walk through the cache would cost
// a copy more and push the screen's pages out. The rules of a page read still
// hold: nothing past LastPos, and a read that comes out short fails the page
// of its first missing byte, so what goes out before a read error is all
// that lies before the failed page.
//
// The cursor keeps the file positions [low, end) that base holds; loops scan
// the page bytes directly and only reload at the page ends. Entries are
// counted with std::size_t throughout; page numbers and positions are signed
// 64-bit, and a run's pages are reached by stepping from the first one.
#include "browser/file_window.h"

#include <algorithm>
#include <iterator>

#include "browser/byte_scan.h"
#include "toolkit/host/file_source.h"
#include "toolkit/host/page_aligned.h"

namespace {

const std::array<std::uint8_t, PageSize>& ZeroPage() {
  static const std::array<std::uint8_t, PageSize> zero{};
  return zero;
}

// A read that came out short: the file holds fewer bytes than it did.
DosResult ShortRead(const std::string& name) {
  return DosResult(DosReadFault).Because("The file shrank").About(name);
}

}  // namespace

FileWindow::FileWindow() = default;

FileWindow::~FileWindow() {
  FreePages();
  CloseFile();
}

void FileWindow::FreePages() {
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
  pages_.clear();
  index_.Reset(0);
  DropAhead();
  for (auto it = ahead_.rbegin(); it != ahead_.rend(); ++it) FreeBlock(*it);
  ahead_.clear();
  aheadFailed_ = false;
}

DosResult FileWindow::Create(std::int64_t heapBudget) {
  FreePages();
  const std::int64_t largest = LargestFreeBlock();
  if (largest < heapBudget) heapBudget = largest;
  const std::int64_t count = std::min<std::int64_t>(heapBudget / PageCost, MaxPages);
  if (count < MinPages) return DosNotEnoughMemory;
  try {
    pages_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    pages_.clear();
    return DosNotEnoughMemory;
  }
  for (auto& entry : pages_) {
    if (!GetBlock(entry.buffer, PageSize)) {
      for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) FreeBlock(it->buffer);
      pages_.clear();
      return DosNotEnoughMemory;
    }
  }
  index_.Reset(pages_.size());
  return DosOk;
}

void FileWindow::EmptyPages() {
  for (auto& entry : pages_) {
    entry.page = -1;
    entry.count = 0;
    entry.stamp = 0;
  }
  index_.Reset(pages_.size());
  DropAhead();
  lastPage_ = -1;
  streakDir_ = 0;
  streak_ = 0;
}

void FileWindow::DropAhead() {
  aheadHeld_.fill(false);
}

void FileWindow::CloseFile() {
  source_.reset();
  EmptyPages();
  cursor_ = ScanCursor{};
}

DosResult FileWindow::OpenFile(const std::string& name) {
  CloseFile();
  lastPos_ = 0;
  useCounter_ = 0;
  name_.clear();
  if (pages_.empty()) return DosNotEnoughMemory;  // no cache: Create failed or never ran
  auto file = std::make_unique<FileSource>();
  const DosResult opened = file->Open(name);
  if (opened != DosOk) return opened;
  return OpenSource(std::move(file));
}

DosResult FileWindow::OpenSource(std::unique_ptr<ByteSource> source) {
  CloseFile();
  lastPos_ = 0;
  useCounter_ = 0;
  name_.clear();
  if (pages_.empty()) return DosNotEnoughMemory;  // no cache: Create failed or never ran
  std::int64_t size = 0;
  const DosResult sized = source->SizeNow(size);
  if (sized != DosOk) return sized;
  name_ = source->Name();
  lastPos_ = size - 1;
  source_ = std::move(source);
  return DosOk;
}

FileWindow::SizeChange FileWindow::TakeSizeAgain(bool acceptShrink) {
  if (!source_) return SizeChange::Same;
  std::int64_t size = 0;
  if (source_->SizeNow(size) != DosOk || size == lastPos_ + 1) return SizeChange::Same;
  if (size < lastPos_ + 1) {
    if (!acceptShrink) return SizeChange::Same;
    lastPos_ = size - 1;
    EmptyPages();
    SetScanPos(cursor_.position);
    return SizeChange::Shrunk;
  }
  if (lastPos_ >= 0) {
    const std::size_t entry = index_.Find(lastPos_ / PageSize);
    if (entry != NoEntry) Empty(entry);
  }
  DropAhead();
  lastPos_ = size - 1;
  SetScanPos(cursor_.position);
  return SizeChange::Grown;
}

DosResult FileWindow::ReadDirect(std::int64_t pos, void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  if (!source_) return DosFileNotOpen;
  return source_->ReadAt(pos, buffer, n, got);
}

std::string FileWindow::Head(std::size_t n) {
  return BytesAt(0, n);
}

std::string FileWindow::BytesAt(std::int64_t offset, std::size_t n) {
  if (!source_ || lastPos_ < 0 || offset < 0 || offset > lastPos_) return {};
  std::string bytes(std::min<std::int64_t>(static_cast<std::int64_t>(n), lastPos_ + 1 - offset),
                    '\0');
  std::size_t got = 0;
  if (source_->ReadAt(offset, bytes.data(), bytes.size(), got) != DosOk) got = 0;
  bytes.resize(got);
  return bytes;
}

// ---------------------------------------------------------------------------
// Page cache

std::uint16_t FileWindow::PageBytes(std::int64_t page) const {
  const std::int64_t left = lastPos_ + 1 - page * PageSize;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(left, 0, PageSize));
}

void FileWindow::Stamp(std::size_t index) {
  ++useCounter_;
  if (useCounter_ == 0xFFFF) {
    useCounter_ = 0;
    for (auto& e : pages_) e.stamp = 0;
    index_.AllStampsDropped();
  }
  pages_[index].stamp = useCounter_;
  if (useCounter_ != 0) index_.UsedLast(index);
}

void FileWindow::Claim(std::size_t entry, std::int64_t page) {
  PageEntry& e = pages_[entry];
  index_.Claim(entry, e.page, page);
  e.page = page;
  e.count = PageBytes(page);
  if (pageLoaded_) pageLoaded_(e.buffer.get(), e.count);
}

// A failed read into the entry: it claims nothing and goes first again.
void FileWindow::Empty(std::size_t entry) {
  PageEntry& e = pages_[entry];
  if (e.page >= 0) index_.Release(e.page);
  e.page = -1;
  e.count = 0;
  e.stamp = 0;
  index_.StampDropped(entry, [this](std::size_t j) { return pages_[j].stamp; });
}

void FileWindow::PointAt(std::size_t index) {
  const PageEntry& e = pages_[index];
  cursor_.base = e.buffer.get();
  cursor_.low = e.page * PageSize;
  cursor_.end = cursor_.low + e.count;
}

void FileWindow::ReadFailed(std::int64_t page, DosResult code) {
  cursor_.base = nullptr;
  cursor_.low = cursor_.end = 0;
  if (readError_) readError_(code);
  // The handler returned: the page reads as zeros, claimed by no entry.
  cursor_.base = ZeroPage().data();
  cursor_.low = page * PageSize;
  cursor_.end = cursor_.low + PageBytes(page);
}

void FileWindow::LoadPage() {
  const std::int64_t p = cursor_.position;
  if (p < 0 || p > lastPos_) {
    cursor_.base = ZeroPage().data();
    cursor_.low = p;
    cursor_.end = p;
    return;
  }
  LoadPageAt(p);
}

void FileWindow::NoteWalk(std::int64_t page) {
  if (page == lastPage_) return;
  const std::int64_t d = page - lastPage_;
  if (lastPage_ >= 0 && (d == 1 || d == -1)) {
    const int dir = static_cast<int>(d);
    streak_ = dir == streakDir_ ? streak_ + 1 : 1;
    streakDir_ = dir;
  } else {
    streak_ = 0;
    streakDir_ = 0;
  }
  lastPage_ = page;
}

std::int64_t FileWindow::RunLength(std::int64_t page, int& dir) {
  const std::int64_t lastPage = lastPos_ / PageSize;
  std::int64_t ahead = 0;  // pages after this one
  dir = aheadDir_;
  if (dir > 0) ahead = std::min(aheadLimit_, lastPage) - page;
  if (dir < 0) ahead = page - std::max<std::int64_t>(aheadLimit_, 0);
  if (ahead <= 0 && streak_ >= 2) {
    // A walk of its own: read ahead as far again as it came (at least a
    // little), up to the run's limit.
    dir = streakDir_;
    ahead = std::min(dir > 0 ? lastPage - page : page, 4 * streak_);
  }
  if (ahead <= 0 || !readAhead_ || !EnsureAheadBuffers()) return 1;
  ahead = std::min<std::int64_t>({ahead, AheadRun - 1, std::ssize(ahead_)});
  // Up to the first page that an entry holds.
  for (std::int64_t k = 1; k <= ahead; ++k)
    if (index_.Find(page + dir * k) != NoEntry) return k;
  return ahead + 1;
}

bool FileWindow::EnsureAheadBuffers() {
  if (!ahead_.empty()) return true;
  if (aheadFailed_) return false;
  // Spare buffers, not the cache's budget: they hold pages on their way to
  // the entries.
  try {
    for (std::int64_t j = 0; j < AheadRun - 1; ++j) {
      MemoryBlock block;
      block.data = AllocatePageAligned(PageSize);
      if (!block.data) break;
      block.size = PageSize;
      ahead_.push_back(std::move(block));
    }
  } catch (const std::bad_alloc&) {
    // As many as there are.
  }
  aheadFailed_ = ahead_.empty();
  return !aheadFailed_;
}

bool FileWindow::TakeAhead(std::int64_t page, std::size_t entry) {
  const std::int64_t j = page - aheadFirst_;
  if (j < 0 || j >= std::ssize(ahead_) || !aheadHeld_[static_cast<std::size_t>(j)]) return false;
  aheadHeld_[static_cast<std::size_t>(j)] = false;
  std::swap(pages_[entry].buffer, ahead_[static_cast<std::size_t>(j)]);
  return true;
}

void FileWindow::LoadPageAt(std::int64_t pos) {
  const std::int64_t page = pos / PageSize;
  NoteWalk(page);
  const std::size_t hit = index_.Find(page);
  if (hit != NoEntry) {
    Stamp(hit);
    PointAt(hit);
    return;
  }
  SignalWork(false);
  const std::size_t victim = index_.Victim();
  if (TakeAhead(page, victim)) {
    Claim(victim, page);
    Stamp(victim);
    PointAt(victim);
    return;
  }

  // The page into the victim, the run's other pages into the read-ahead
  // buffers, all in file order: a backward run ends with the page.
  int dir = 1;
  const std::int64_t length = RunLength(page, dir);
  const std::int64_t first = dir < 0 ? page - (length - 1) : page;
  std::array<ReadPiece, AheadRun> pieces{};
  const auto pageIndex = static_cast<std::size_t>(page - first);
  if (length > 1) {
    DropAhead();
    aheadFirst_ = dir < 0 ? first : page + 1;
  }
  for (std::int64_t k = 0; k < length; ++k) {
    const std::int64_t p = first + k;
    const auto j = static_cast<std::size_t>(k);
    std::uint8_t* into = j == pageIndex ? pages_[victim].buffer.get()
                                        : ahead_[static_cast<std::size_t>(p - aheadFirst_)].get();
    pieces[j] = {into, PageBytes(p)};
  }
  std::size_t got = 0;
  DosResult result;
  ++fileReads_;
  if (length == 1)
    result = source_->ReadAt(page * PageSize, pieces[0].data, pieces[0].size, got);
  else
    result =
        source_->ReadPieces(first * PageSize, pieces.data(), static_cast<std::size_t>(length), got);

  // Only whole pages count; a short read fails the page of its first
  // missing byte (the file shrank).
  bool pageOk = false;
  std::size_t filled = 0;
  for (std::int64_t k = 0; k < length; ++k) {
    const auto j = static_cast<std::size_t>(k);
    filled += pieces[j].size;
    if (got < filled) break;
    if (j == pageIndex)
      pageOk = true;
    else
      aheadHeld_[static_cast<std::size_t>(first + k - aheadFirst_)] = true;
  }
  if (!pageOk) {
    Empty(victim);
    ReadFailed(page, result != DosOk ? result : ShortRead(name_));
    return;
  }
  Claim(victim, page);
  Stamp(victim);
  PointAt(victim);
}

// ---------------------------------------------------------------------------
// Scan cursor

void FileWindow::SetScanPos(std::int64_t pos) {
  cursor_.position = pos;
  cursor_.base = nullptr;
  cursor_.low = cursor_.end = 0;
}

void FileWindow::FetchByte() {
  const std::int64_t p = cursor_.position;
  if (!InRange(p)) {
    if (p > lastPos_ || p < 0) {
      cursor_.current = 0;
      return;
    }
    LoadPageAt(p);
  }
  cursor_.current = cursor_.base[p - cursor_.low] & charMask_;
}

std::uint8_t FileWindow::ByteAt(std::int64_t pos) {
  cursor_.position = pos;
  FetchByte();
  return cursor_.current;
}

std::span<const std::uint8_t> FileWindow::BytesAtScan() {
  const std::int64_t p = cursor_.position;
  if (p < 0 || p > lastPos_) return {};
  if (!InRange(p)) LoadPageAt(p);
  return {cursor_.base + (p - cursor_.low), cursor_.base + (cursor_.end - cursor_.low)};
}

// ---------------------------------------------------------------------------
// Copying out

bool FileWindow::StreamRange(std::int64_t from, std::int64_t to, std::span<std::uint8_t> buffer,
                             const ByteSink& sink) {
  to = std::min(to, lastPos_ + 1);
  std::int64_t pos = std::max<std::int64_t>(from, 0);
  if (buffer.empty()) return pos >= to;
  std::int64_t zerosTo = 0;  // a failed page whose handler returned goes as zeros
  while (pos < to) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(to - pos, std::ssize(buffer)));
    if (pos < zerosTo) {
      const auto n = std::min(want, static_cast<std::size_t>(zerosTo - pos));
      std::fill_n(buffer.begin(), n, std::uint8_t{0});
      if (!sink(buffer.first(n))) return false;
      pos += static_cast<std::int64_t>(n);
      continue;
    }
    SignalWork(false);
    std::size_t got = 0;
    const DosResult result = ReadDirect(pos, buffer.data(), want, got);
    // A short read fails the page of its first missing byte, whole.
    std::size_t good = want;
    if (got < want) {
      const std::int64_t failedPage = (pos + static_cast<std::int64_t>(got)) / PageSize;
      good = static_cast<std::size_t>(std::max(pos, failedPage * PageSize) - pos);
    }
    MaskBytes(buffer.data(), good, charMask_);
    if (good > 0 && !sink(buffer.first(good))) return false;
    pos += static_cast<std::int64_t>(good);
    if (good == want) continue;
    if (readError_) readError_(result != DosOk ? result : ShortRead(name_));
    zerosTo = std::min(to, (pos / PageSize + 1) * PageSize);
  }
  return true;
}
