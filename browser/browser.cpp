// Design note: construction, opening, options, hooks, prompts and the
// recovery point.
//
// The recovery point is a private exception. An operation arms it with an
// ArmRecovery guard and catches RecoveryPoint around its work: Process for
// its whole run, GotoPosition nested inside it. A failed page read reports
// the error ("Fehler beim Lesen der Datei", fatal) and throws when a point is
// armed; the file side is built to be left consistent by such a throw, and
// every resource on the way (the output file of a block, the read-ahead
// declarations, the workers of a walk in parallel, which are joined first)
// is owned by an object that frees it. With no armed point the
// error is reported and the read goes on, the page reading as zeros.
//
// Opening chooses the line-end rule from the start of the file (the first CR
// or LF of its first 64 KiB, line_end_rule.h), so start-up, the file dialog
// and F3 all choose alike. Its page read belongs to the opening: the busy
// state is cleared again after it. A read error there is reported as any
// read error; inside Process (F3) it ends Process with CmdError.
//
// No window is ever asked to redraw while it is not the current one: SetTop
// redraws only then, as the toolkit's window stack decides.
#include "browser/browser.h"

#include "browser/browse_key_table.h"
#include "toolkit/dialogs/default_extension.h"
#include "toolkit/windows/window.h"

Browser::Browser() = default;

Browser::~Browser() {
  Browser::Destroy();
}

void Browser::InstallFileHooks() {
  File().SetSignalWork([this](bool force) { SignalWork(force); });
  File().SetReadErrorHandler([this](DosResult code) { ReadFailed(code); });
  File().SetPageLoaded(
      [this](const std::uint8_t* buffer, std::uint16_t count) { PageLoaded(buffer, count); });
  lines_.SetWalkProgress(
      [this](std::int64_t done, std::int64_t total) { WalkProgress(done, total); });
  lines_.SetWalkEnd([this] { WalkEnded(); });
}

bool Browser::Create(int left, int top, int right, int bottom, const ColorSet& colors,
                     std::uint32_t windowOptions, std::int64_t heapBudget) {
  if (IsInit()) Destroy();
  File().FreePages();
  File().CloseFile();
  searchText_.clear();
  searchOptions_.clear();
  bottomPos_ = 0;
  foundPos_ = -1;
  horizOffset_ = 0;
  markers_.fill(Marker{});
  blockBegin_ = blockEnd_ = Marker{0, 0};
  ClearBusy();
  blockVisible_ = false;

  if (!BrowseCommands.Valid()) InitBrowseCommands();
  if (!CommandWindow::Init(Rect{left, top, right, bottom}, colors,
                           windowOptions | BrowserWindowOption, BrowseCommands, BrowserErrorSource))
    return false;
  lines_.ClearBrowseOptions(0xFFFF);
  lines_.SetBrowseOptions(DefaultBrowseOptions);
  lines_.SetWidth(right - left + 1);
  maxColumn_ = DefaultMaxColumn;
  SetHelpIndex(0);
  defaultExt_.clear();
  printerNumber_ = 1;
  textPromptHook_ = nullptr;
  fileNamePromptHook_ = nullptr;
  statusHook_ = nullptr;
  blockColor_ = colors[ColorIndex::Block];
  markerColor_ = colors[ColorIndex::Marker];
  foundColor_ = colors[ColorIndex::Found];

  if (File().Create(heapBudget) != DosOk) {
    Destroy();
    SetInitStatus(InitNoMemory);
    return false;
  }
  InstallFileHooks();
  return true;
}

void Browser::Destroy() {
  File().FreePages();
  File().CloseFile();
  CommandWindow::Destroy();
}

void Browser::CloseFile() {
  File().CloseFile();
}

void Browser::OpenFile(const PString& name) {
  CloseFile();
  bottomPos_ = 0;
  horizOffset_ = 0;
  ClearBusy();
  blockVisible_ = false;
  ResetMarks();
  if (File().Pages().empty()) {  // not constructed: no page to read into
    ReportError(DosNotEnoughMemory, OpenErrorText());
    return;
  }
  const std::int32_t result = lines_.OpenFile(name);
  if (result == EmptyFileCode) {
    ReportError(EmptyFileCode, EmptyFileText());
    return;
  }
  if (result != DosOk) {
    ReportError(result, OpenErrorText());
    return;
  }
  // What the opening read belongs to it, not to a command's cycle of work.
  lines_.SetLineEndRule(lines_.RuleOfFileStart());
  ClearBusy();
  SetScrollLimits();
}

void Browser::SetBrowseOptions(std::uint16_t bits) {
  if (lines_.SetBrowseOptions(bits)) ResetMarks();
}

void Browser::ClearBrowseOptions(std::uint16_t bits) {
  if (lines_.ClearBrowseOptions(bits)) ResetMarks();
}

bool Browser::PromptText(std::uint16_t helpCode, const PString& prompt, std::uint8_t flagA,
                         std::uint8_t numeric, std::uint8_t maxLen, PString& answer) {
  if (HasStuffedReply()) {
    answer = Cut(TakeStuffedReply(), maxLen);
    return true;
  }
  if (!textPromptHook_) return false;
  const bool ok = textPromptHook_(helpCode, prompt, flagA, numeric, maxLen, answer);
  answer = Cut(answer, maxLen);
  return ok;
}

// File names are host paths: they keep the host's length, not maxLen.
bool Browser::PromptFileName(std::uint16_t helpCode, const PString& prompt, std::uint8_t flagA,
                             std::uint8_t flagB, std::uint8_t forWriting, std::uint8_t mustExist,
                             std::uint8_t maxLen, PString& answer) {
  if (HasStuffedReply()) {
    answer = AddDefaultExtension(TakeStuffedReply(), defaultExt_);
    return true;
  }
  if (!fileNamePromptHook_) return false;
  return fileNamePromptHook_(helpCode, prompt, flagA, flagB, forWriting, mustExist, maxLen,
                             defaultExt_, answer) &&
         !answer.empty();
}

void Browser::PageLoaded(const std::uint8_t*, std::uint16_t) {}

std::size_t Browser::CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer,
                               std::size_t size) {
  return lines_.CopyRange(from, to, buffer, size);
}

void Browser::ReadFailed(DosResult code) {
  ReportError(code, ReadErrorText());
  if (recoveryDepth_ > 0) throw RecoveryPoint{};
}
