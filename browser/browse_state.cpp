// Design note: construction, opening, options, copying out and the
// recovery point.
//
// The recovery point is a private exception. An operation arms it with an
// ArmRecovery guard and catches RecoveryPoint around its work: the window's
// command loop for its whole run, GotoPosition nested inside it. A failed
// page read reports the error ("Fehler beim Lesen der Datei", fatal) and
// throws when a point is armed; the file side is built to be left
// consistent by such a throw, and every resource on the way (the output file
// of a block, the read-ahead declarations, the workers of a walk in
// parallel, which are joined first) is owned by an object that frees it.
// With no armed point the error is reported and the read goes on, the page
// reading as zeros.
//
// Opening chooses the line-end rule from the start of the file (the first CR
// or LF of its first 64 KiB, line_end_rule.h), so start-up, the file dialog
// and F3 all choose alike. Its page read belongs to the opening: the busy
// state is cleared again after it. A read error there is reported as any
// read error; inside the command loop (F3) it ends the loop with CmdError.
#include "browser/browse_state.h"

PromptRequest TextPrompt(std::uint16_t helpCode, PString prompt, std::uint8_t numeric,
                         std::uint8_t maxLen) {
  return {.helpCode = helpCode,
          .prompt = std::move(prompt),
          .flagA = 0,
          .numeric = numeric,
          .maxLen = maxLen};
}

PromptRequest FileNamePrompt(std::uint16_t helpCode, PString prompt, std::uint8_t forWriting,
                             std::uint8_t mustExist, std::uint8_t maxLen) {
  return {.helpCode = helpCode,
          .prompt = std::move(prompt),
          .flagA = 1,
          .flagB = 1,
          .forWriting = forWriting,
          .mustExist = mustExist,
          .maxLen = maxLen};
}

BrowseState::BrowseState() = default;

BrowseState::~BrowseState() = default;

void BrowseState::InstallFileHooks() {
  File().SetSignalWork([this](bool force) { SignalWork(force); });
  File().SetReadErrorHandler([this](DosResult code) { ReadFailed(code); });
  File().SetPageLoaded(
      [this](const std::uint8_t* buffer, std::uint16_t count) { PageLoaded(buffer, count); });
  lines_.SetWalkProgress(
      [this](std::int64_t done, std::int64_t total) { WalkProgress(done, total); });
  lines_.SetWalkEnd([this] { WalkEnded(); });
}

void BrowseState::ClearState() {
  searchText_.clear();
  searchOptions_.clear();
  searched_ = false;
  hitsOn_ = true;
  bottomPos_ = 0;
  foundPos_ = -1;
  horizOffset_ = 0;
  markers_.fill(Marker{});
  blockBegin_ = blockEnd_ = Marker{0, 0};
  ClearBusy();
  blockVisible_ = false;
}

void BrowseState::ResetSettings(int width) {
  lines_.ClearBrowseOptions(0xFFFF);
  lines_.SetBrowseOptions(DefaultBrowseOptions);
  lines_.SetWidth(width);
  maxColumn_ = DefaultMaxColumn;
  defaultExt_.clear();
  printerNumber_ = 1;
}

DosResult BrowseState::CreatePages(std::int64_t heapBudget) {
  const DosResult created = File().Create(heapBudget);
  if (created == DosOk) InstallFileHooks();
  return created;
}

void BrowseState::FreePages() {
  File().FreePages();
}

void BrowseState::CloseFile() {
  File().CloseFile();
  spool_ = nullptr;
}

void BrowseState::OpenFile(const PString& name) {
  StartOpening();
  if (File().Pages().empty()) {  // not constructed: no page to read into
    openFailure_ = DosNotEnoughMemory;
    ReportFailure(DosNotEnoughMemory, OpenErrorText());
    return;
  }
  Opened(lines_.OpenFile(name));
}

void BrowseState::OpenSource(std::unique_ptr<ByteSource> source) {
  StartOpening();
  if (File().Pages().empty()) {
    openFailure_ = DosNotEnoughMemory;
    ReportFailure(DosNotEnoughMemory, OpenErrorText());
    return;
  }
  Opened(lines_.OpenSource(std::move(source)));
}

void BrowseState::StartOpening() {
  CloseFile();
  bottomPos_ = 0;
  horizOffset_ = 0;
  ClearBusy();
  blockVisible_ = false;
  ResetMarks();
  openFailure_ = DosOk;
}

// The line model chose the rule and the decoding from the file's start.
void BrowseState::Opened(const DosResult& result) {
  if (result != DosOk) {
    openFailure_ = result;
    ReportFailure(result, OpenErrorText());
    return;
  }
  if (LastPos() < 0) {
    ReportFailure(EmptyFileCode, EmptyFileText());
    return;
  }
  // What the opening read belongs to it, not to a command's cycle of work.
  ClearBusy();
  ViewFileOpened();
}

void BrowseState::SetBrowseOptions(std::uint16_t bits) {
  if (lines_.SetBrowseOptions(bits)) ResetMarks();
}

void BrowseState::ClearBrowseOptions(std::uint16_t bits) {
  if (lines_.ClearBrowseOptions(bits)) ResetMarks();
}

void BrowseState::PageLoaded(const std::uint8_t*, std::uint16_t) {}

std::size_t BrowseState::CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer,
                                   std::size_t size) {
  return lines_.CopyRange(from, to, buffer, size);
}

DosResult BrowseState::WriteRange(std::int64_t from, std::int64_t to, DosFile& out,
                                  std::span<std::uint8_t> buffer) {
  DosResult written = DosOk;
  File().StreamRange(from, to, buffer, [&](std::span<const std::uint8_t> bytes) {
    written = out.Write(bytes.data(), bytes.size());
    return written == DosOk;
  });
  return written;
}

void BrowseState::ReadFailed(DosResult code) {
  ReportFailure(code, ReadErrorText());
  if (recoveryDepth_ > 0) throw RecoveryPoint{};
}
