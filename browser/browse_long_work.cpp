// Design note: long work, its percent and Esc.
//
// The line model's progress hook comes here from its walks, every
// couple of MiB: one read of the clock, the percent once the work has run
// for half a second (the status hook hears of each change, and only of
// changes, so the terminal is not flooded), and at most every EscCheckMs a
// look at the keyboard that leaves every key but Esc queued. A walk's
// percent is its own: when the walk ends it goes (a box that follows, "not
// found", stands under the notice alone), and a command that walks again
// (the count, then the steps back over a long last line) shows the next
// walk's figure only once it passes the highest one shown before, so the
// figure of one command never falls. Esc abandons
// the walk with a second private exception, WalkAbandoned, thrown only while
// an operation that can be abandoned runs (RunAbandonable) and caught by the
// outermost one. That operation puts the view back as it found it: the line
// state (top, counts, options, rule), the offset, the marks and the found
// line; the rows are drawn again only when it had drawn some, so an
// abandoned walk costs no second walk to show the old screen. The command
// loop then goes on with the next command, with no message: the view coming
// back is the answer. The keys typed before the Esc go with it (they were
// typed at a screen that was busy); the keys of a walk that ends by itself
// stay for the commands after it, as a keyboard buffer kept them. The rows
// come back as the view kept them (its cells, KeepShownRows): drawing them
// again would walk again (across a long line in the window, say), with a
// percent of its own and no Esc to stop it.
//
// The busy state: BusyState is 0 at the start of every command cycle, 1
// after the first page read of the cycle and 0xFF once long work has been
// announced (a second page read, or a walk that says so); the status is
// shown when it becomes 0xFF.
#include <algorithm>

#include "browser/browse_state.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/keyboard.h"

namespace {

// The whole percent of done in total, 100 only when done: a figure of 100
// that stands still would look hung. Exact for every 64-bit size, without
// overflow: with total = 100 q + r, a percent p fits while 100 (done - p q)
// >= p r, and done / q is never below the answer.
int PercentOf(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  done = std::clamp<std::int64_t>(done, 0, total);
  if (done == total) return 100;
  const std::int64_t q = total / 100, r = total % 100;
  std::int64_t p = q > 0 ? std::min<std::int64_t>(done / q, 99) : 99;
  while (p > 0 && done - p * q < (p * r + 99) / 100) --p;
  return static_cast<int>(p);
}

}  // namespace

void BrowseState::ClearBusy() {
  busyState_ = 0;
  workPercent_ = -1;
  endedWalksPercent_ = -1;
}

void BrowseState::SignalWork(bool force) {
  if (busyState_ == 0xFF) return;
  if (busyState_ == 1 || force) {
    busyState_ = 0xFF;
    workPercent_ = -1;
    endedWalksPercent_ = -1;
    workStartMs_ = escCheckMs_ = ClockMs();
    ShowStatus();
  } else {
    busyState_ = 1;
  }
}

void BrowseState::WalkProgress(std::int64_t done, std::int64_t total) {
  if (busyState_ != 0xFF) SignalWork(true);
  const std::int64_t now = ClockMs();
  if (now - workStartMs_ >= WorkPercentDelayMs) {
    int percent = PercentOf(done, total);
    if (percent <= endedWalksPercent_) percent = -1;
    if (percent != workPercent_) {
      workPercent_ = percent;
      ShowStatus();
    }
  }
  if (abandonDepth_ > 0 && now - escCheckMs_ >= EscCheckMs) {
    escCheckMs_ = now;
    if (EscTyped()) throw WalkAbandoned{};
  }
}

void BrowseState::WalkEnded() {
  endedWalksPercent_ = std::max(endedWalksPercent_, workPercent_);
  if (workPercent_ < 0) return;
  workPercent_ = -1;
  ShowStatus();
}

bool BrowseState::RunAbandonable(const std::function<void()>& work) {
  if (abandonDepth_ > 0) {
    work();
    return true;
  }
  const ViewState before = SaveView();
  try {
    struct Armed {
      int& depth;
      explicit Armed(int& d) : depth(d) { ++depth; }
      ~Armed() { --depth; }
      Armed(const Armed&) = delete;
      Armed& operator=(const Armed&) = delete;
    } armed(abandonDepth_);
    work();
  } catch (const WalkAbandoned&) {
    RestoreView(before);
    return false;
  }
  return true;
}

BrowseState::ViewState BrowseState::SaveView() const {
  ViewState view{lines_.State(), horizOffset_,  foundPos_,  markers_, blockBegin_,
                 blockEnd_,      blockVisible_, bottomPos_, redraws_, nullptr};
  if (redraws_ != 0) view.rows = KeepShownRows();  // once something is shown
  return view;
}

void BrowseState::RestoreView(const ViewState& view) {
  lines_.Restore(view.lines);
  horizOffset_ = view.horizOffset;
  foundPos_ = view.foundPos;
  markers_ = view.markers;
  blockBegin_ = view.blockBegin;
  blockEnd_ = view.blockEnd;
  blockVisible_ = view.blockVisible;
  bottomPos_ = view.bottomPos;
  if (redraws_ != view.redraws && (!view.rows || !PutBackRows(*view.rows))) RedrawView();
  ClearBusy();
  ShowStatus();
}
