// Design note: the window's construction, its hooks and its prompts.
//
// Construction clears the browse state, makes the toolkit window, resets
// the state's settings to the window's width and makes the page cache, in
// that order; a failure frees what was made.
//
// No window is ever asked to redraw while it is not the current one: the
// state's SetTop redraws only then (ViewIsCurrent), as the toolkit's window
// stack decides.
#include "browser/browser.h"

#include "browser/browse_key_table.h"
#include "browser/search_pattern.h"
#include "toolkit/dialogs/default_extension.h"
#include "toolkit/windows/window.h"

Browser::Browser() = default;

Browser::~Browser() {
  Browser::Destroy();
}

bool Browser::Create(int left, int top, int right, int bottom, const ColorSet& colors,
                     std::uint32_t windowOptions, std::int64_t heapBudget) {
  if (IsInit()) Destroy();
  FreePages();
  CloseFile();
  ClearState();

  if (!BrowseCommands.Valid()) InitBrowseCommands();
  if (!CommandWindow::Init(Rect{left, top, right, bottom}, colors,
                           windowOptions | BrowserWindowOption, BrowseCommands, BrowserErrorSource))
    return false;
  ResetSettings(right - left + 1);
  SetHelpIndex(0);
  textPromptHook_ = nullptr;
  fileNamePromptHook_ = nullptr;
  statusHook_ = nullptr;
  blockColor_ = colors[ColorIndex::Block];
  markerColor_ = colors[ColorIndex::Marker];
  foundColor_ = colors[ColorIndex::Found];

  if (CreatePages(heapBudget) != DosOk) {
    Destroy();
    SetInitStatus(InitNoMemory);
    return false;
  }
  return true;
}

void Browser::Destroy() {
  FreePages();
  CloseFile();
  CommandWindow::Destroy();
}

// The search text is UTF-8: its bound counts characters, not bytes.
bool Browser::PromptText(const PromptRequest& request, PString& answer) {
  const auto bound = [&request](std::string_view text) {
    return request.helpCode == HelpSearchText ? CutSearchText(text, request.maxLen)
                                              : Cut(text, request.maxLen);
  };
  if (HasStuffedReply()) {
    answer = bound(TakeStuffedReply());
    return true;
  }
  if (!textPromptHook_) return false;
  const bool ok = textPromptHook_(request, answer);
  answer = bound(answer);
  return ok;
}

// File names are host paths: they keep the host's length, not maxLen.
bool Browser::PromptFileName(const PromptRequest& request, PString& answer) {
  if (HasStuffedReply()) {
    answer = AddDefaultExtension(TakeStuffedReply(), DefaultExt());
    return true;
  }
  if (!fileNamePromptHook_) return false;
  PromptRequest withExt = request;
  withExt.defaultExt = DefaultExt();
  return fileNamePromptHook_(withExt, answer) && !answer.empty();
}

void Browser::ShowStatus() {
  if (statusHook_ && IsCurrentWindow()) statusHook_(*this);
}
