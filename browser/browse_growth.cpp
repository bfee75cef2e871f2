// Design note: files that grow while they are shown, and follow mode.
//
// The size is taken again only where the user reaches the known end (the
// end command, a line or a page down with the end in view), while a spooled
// input still arrives (the command loop looks for more between keys, at
// most every ArrivalLookMs), and in follow mode. Growth keeps the line count
// exact without reading what was counted before: a spool's count comes from
// the line ends its reader counted as the bytes arrived, a file's is counted
// on over the new bytes only (LineModel::TakeSizeAgain), so following a log
// of gigabytes costs what its new lines cost. The look for keys between two
// looks for more ends early once the input has ended, so its end shows at
// once.
//
// Follow mode waits in slices of FollowSliceMs on the file's watch (inotify,
// else a 100 ms look) or on the spool, and looks at the keyboard between
// them without waiting, so a key ends it within a slice and new lines show
// well within 200 ms of their arrival. A growth is counted and drawn once a
// frame: after it, the next FollowRedrawMs wait for a key only, in one wait
// for the terminal (a spool's frame looks for the input's end every
// KeyLookMs too), so a file written in many small pieces costs ten counts
// and ten redraws a second, not one a piece, and its writer's many writes
// make no storm of looks at the file. Each frame draws the rows once, at the
// new end. Counting more often, while the writer's bytes are still in the
// processor's cache, costs more than it saves: a frame's cost is nearly all
// the kernel's copy of the new bytes (bench_follow_floor measures that
// alone), and a processor woken often copies slower. A truncation below what was
// seen (copytruncate) is taken only here: the view goes to the new end and
// the marks past it are dropped; outside follow mode a read past the new end
// stays a read error. A rotation (the name names another file) shows the old
// file's rest, then opens the name again, as a follower of a log name does.
// Both leave a notice for FollowNoticeMs.
#include <memory>

#include "browser/browse_state.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/host/growth_follower.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/spooled_source.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"

namespace {

constexpr int ArrivalLookMs = 100;
constexpr int FollowSliceMs = 50;
// At most this often a growth is drawn: well within 200 ms of the arrival.
constexpr int FollowRedrawMs = 100;
// While a frame of arriving input waits, the keyboard and the input's end are
// looked at this often: a key is taken well before a user notices, and the
// looks cost little beside the frame.
constexpr int KeyLookMs = 25;
constexpr std::int64_t FollowNoticeMs = 3000;

}  // namespace

void BrowseState::OpenSpool(const SpooledInput& spool, const PString& name) {
  OpenSource(std::make_unique<SpooledSource>(spool, name));
  if (File().IsOpen() && !HasFailed()) spool_ = &spool;
}

bool BrowseState::Arriving() const {
  return spool_ != nullptr && spool_->Status().Arriving();
}

bool BrowseState::TakeGrowth(bool redraw) {
  const std::int64_t oldLast = LastPos();
  const LineEndRule rule = LineEnds();
  const bool utf8 = lines_.Utf8Display();
  const PagerMarkup markup = lines_.Markup();
  if (lines_.TakeSizeAgain() != FileWindow::SizeChange::Grown) return false;
  // The new bytes may tell what the start could not (LineModel::
  // TakeSizeAgain): a new look redraws what is shown, and a new rule moves
  // the top as a rule switched by hand moves it.
  bool looksNew = lines_.Utf8Display() != utf8 || !(lines_.Markup() == markup);
  if (!(LineEnds() == rule) && !(BrowseOptions() & HexMode)) {
    ResetMarks();
    const std::int64_t p = TopPos();
    lines_.SetTop(0, 1);
    GotoPosition(p);
    looksNew = true;
  }
  ViewFileOpened();  // the scroll ranges
  if ((looksNew || (redraw && bottomPos_ > oldLast)) && ViewIsCurrent()) RedrawView();
  return true;
}

void BrowseState::LookForKeys(int ms) {
  PresentScreen();
  // A file's frame is one wait for the terminal: a followed log costs no
  // wake-ups between its frames. While input arrives, its end is looked for
  // too, every KeyLookMs.
  if (!Arriving()) {
    KeyReadyWithin(ms);
    return;
  }
  for (int waited = 0; waited < ms && !KeyReady() && Arriving(); waited += KeyLookMs)
    SleepMs(KeyLookMs);
}

void BrowseState::WaitWhileArriving() {
  if (spool_ == nullptr) return;
  // What arrived after the last look, also once the input has ended.
  if (TakeGrowth()) ShowStatus();
  while (Arriving() && !KeyReady() && !CommandWaiting()) {
    PresentScreen();
    spool_->WaitForMore(LastPos() + 1, ArrivalLookMs);
    TakeGrowth();
    ClearBusy();  // what a piece costs is no work of a command
    ShowStatus();
    LookForKeys(ArrivalLookMs);
  }
  // The input may have ended during the last look: its rest, and a title
  // that no longer says it arrives.
  TakeGrowth();
  ClearBusy();
  ShowStatus();
}

void BrowseState::SetFollowNotice(const char* text) {
  followNotice_ = text;
  followNoticeUntil_ = ClockMs() + FollowNoticeMs;
}

void BrowseState::TakeTruncation() {
  lines_.TakeSizeAgain(true);
  const std::int64_t last = LastPos();
  for (Marker& m : markers_)
    if (m.pos > last) m = Marker{};
  if (blockBegin_.pos > last || blockEnd_.pos > last) {
    blockBegin_ = blockEnd_ = Marker{0, 0};
    blockVisible_ = false;
  }
  if (foundPos_ > last) foundPos_ = -1;
  lines_.SetTop(0, 1);
  ViewFileOpened();
  SetFollowNotice(", truncated");
}

bool BrowseState::TakeReplacement() {
  const PString name = FileName();
  if (lines_.OpenFile(name) != DosOk) return false;
  ResetMarks();
  blockVisible_ = false;
  ViewFileOpened();
  SetFollowNotice(", replaced");
  return true;
}

void BrowseState::Follow() {
  GrowthFollower follower;
  if (spool_ != nullptr) {
    follower.FollowSpool(*spool_, LastPos() + 1);
  } else {
    int err = 0;
    if (!follower.FollowFile(FileName(), LastPos() + 1, err)) return;
  }
  // The end shown: its last page, drawn once.
  const auto showEnd = [&] {
    bool drawn = false;
    RunAbandonable([&] {
      if (lines_.EndOfFile(false)) {
        PageUp();
        drawn = true;
      }
    });
    if (!drawn && ViewIsCurrent()) RedrawView();
    ClearBusy();
    ShowStatus();
  };
  following_ = true;
  TakeGrowth(false);
  showEnd();
  while (following_) {
    PresentScreen();
    if (EscTyped() || KeyReady()) break;
    bool moved = false;
    switch (follower.Wait(FollowSliceMs)) {
      case Growth::Grown:
        moved = TakeGrowth(false);
        break;
      case Growth::Shrunk:
        TakeTruncation();
        moved = true;
        break;
      case Growth::Replaced: {
        TakeGrowth(false);  // the old file's rest first
        int err = 0;
        if (follower.TakeReplacement(err) && TakeReplacement()) moved = true;
        break;
      }
      case Growth::Ended:
      case Growth::None:
        break;
    }
    if (moved) {
      showEnd();
      follower.SetSeen(LastPos() + 1);
      // A file written in many small pieces is shown at most once a frame:
      // the rest of the frame waits for a key only.
      LookForKeys(FollowRedrawMs);
    }
    if (!followNotice_.empty() && ClockMs() >= followNoticeUntil_) {
      followNotice_.clear();
      ShowStatus();
    }
  }
  following_ = false;
  followNotice_.clear();
  ShowStatus();
}
