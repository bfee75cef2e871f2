// Test support: the toolkit on a virtual terminal (see virtual_screen.h).
#include "toolkit/terminal/testing/virtual_screen.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/device_wait.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"
#include "toolkit/terminal/session_links.h"

// Runs the toolkit on a virtual terminal with a scripted user and a virtual clock, set up by the
// constructor and undone by the destructor. Calls such as Key, Drag or Hold only append steps to a
// queue. When the program waits or polls, the input source asks Deliver for the front step, which
// feeds the input stream, moves the clock or runs a callback. Row, Attr and Char then read the
// screen's cells.
VirtualScreen::VirtualScreen(int rows, bool colour)
    : VirtualScreen(rows, 80, colour ? ColorDepth::True24 : ColorDepth::Mono) {}

VirtualScreen::VirtualScreen(int rows, int columns, ColorDepth depth)
    : terminal_(std::make_unique<VirtualTerminal>(rows, columns, depth)) {
  UseVirtualClock(0);
  InstallTerminal(terminal_.get());
  terminal_->Start();
  input::Reset();
  input::SetSource(&input_);
  StartScreen();
  LinkScreenAndInput();
  InvalidateScreen();
  MousePresent = true;
  MouseOff();
  InstallDeviceWaitKeys();
  // Drops what the start sent, so a test finds only later output.
  terminal_->ClearOutput();
}

VirtualScreen::~VirtualScreen() {
  RemoveDeviceWaitKeys();
  UnlinkScreenAndInput();
  input::SetSource(nullptr);
  input::Reset();
  MouseOff();
  MousePresent = false;
  terminal_->Stop();
  // Must happen before the members are destroyed: terminal_ owns the installed terminal, and the
  // pointer would dangle.
  InstallTerminal(nullptr);
  ResetScreen();
  UseRealClock();
}

void VirtualScreen::Key(KeyCode k) {
  Script::Step s{Script::Step::Kind::Key};
  s.key = k;
  script_.Add(std::move(s));
}

void VirtualScreen::Keys(std::initializer_list<KeyCode> ks) {
  for (KeyCode k : ks) Key(k);
}

void VirtualScreen::Type(std::string_view text) {
  // The cast keeps bytes from 0x80 up positive where char is signed; a UTF-8 character becomes one
  // key per byte.
  for (char c : text) Key(CharKey(static_cast<std::uint8_t>(c)));
}

void VirtualScreen::Bytes(std::string_view terminalBytes) {
  Script::Step s{Script::Step::Kind::Bytes};
  s.bytes = std::string(terminalBytes);
  script_.Add(std::move(s));
}

void VirtualScreen::AddMouse(MouseReport::Action action, int row, int col, int button) {
  Script::Step s{Script::Step::Kind::Mouse};
  s.mouse.action = action;
  s.mouse.row = row;
  s.mouse.column = col;
  s.mouse.button = button == Left ? 0 : button == Right ? 2 : button == Middle ? 1 : 3;
  script_.Add(std::move(s));
}

void VirtualScreen::Click(int row, int col, int button) {
  Press(row, col, button);
  Release(row, col, button);
}

void VirtualScreen::Press(int row, int col, int button) {
  AddMouse(MouseReport::Action::Press, row, col, button);
}

void VirtualScreen::Release(int row, int col, int button) {
  AddMouse(MouseReport::Action::Release, row, col, button);
}

void VirtualScreen::Move(int row, int col) {
  AddMouse(MouseReport::Action::Motion, row, col, 3);
}

void VirtualScreen::Drag(int fromRow, int fromCol, int toRow, int toCol, int button) {
  Press(fromRow, fromCol, button);
  // The longer axis sets the number of motion reports, so none moves more than one cell on either
  // axis. From (1,1) to (3,5) there are 4: (1,2), (2,3), (2,4), (3,5). Equal ends give 0, which
  // skips the loop and its division.
  int steps = std::max(std::abs(toRow - fromRow), std::abs(toCol - fromCol));
  for (int i = 1; i <= steps; ++i) {
    int r = fromRow + (toRow - fromRow) * i / steps;
    int c = fromCol + (toCol - fromCol) * i / steps;
    AddMouse(MouseReport::Action::Motion, r, c, button);
  }
  Release(toRow, toCol, button);
}

void VirtualScreen::Wheel(int row, int col, bool up) {
  AddMouse(up ? MouseReport::Action::WheelUp : MouseReport::Action::WheelDown, row, col, 3);
}

void VirtualScreen::Hold(int ms) {
  Script::Step s{Script::Step::Kind::Wait};
  s.ms = ms;
  script_.Add(std::move(s));
}

void VirtualScreen::Call(std::function<void()> f) {
  Script::Step s{Script::Step::Kind::Call};
  s.call = std::move(f);
  script_.Add(std::move(s));
}

void VirtualScreen::OnIdle(std::function<void()> f) {
  script_.idle = std::move(f);
}

bool VirtualScreen::Script::Deliver(std::int64_t deadlineMs) {
  // The hook may add steps, so the queue is checked again after it.
  if (steps_.empty() && idle) idle();
  if (steps_.empty()) return false;
  Step& s = steps_.front();
  switch (s.kind) {
    case Step::Kind::Key:
      input::PushKey(s.key);
      break;
    case Step::Kind::Bytes:
      input::FeedBytes(s.bytes);
      break;
    case Step::Kind::Mouse:
      input::MouseOnScreen(s.mouse);
      break;
    case Step::Kind::Wait: {
      std::int64_t step = s.ms;
      // A hold stops at the caller's deadline and keeps the rest: 500 ms against a deadline 200 ms
      // ahead moves the clock 200 and leaves 300 for a later delivery.
      if (deadlineMs >= 0) step = std::min(step, deadlineMs - ClockMs());
      if (step > 0) {
        AdvanceClock(step);
        s.ms -= step;
      }
      if (s.ms <= 0) steps_.pop_front();
      return true;
    }
    case Step::Kind::Call: {
      // Taken out of the queue before it runs, since a callback that waits comes back into
      // Deliver, which would otherwise find the same step in front.
      auto f = std::move(s.call);
      steps_.pop_front();
      if (f) f();
      return true;
    }
  }
  steps_.pop_front();
  return true;
}

std::string VirtualScreen::Row(int row) const {
  return ScreenRowText(row);
}

std::string VirtualScreen::RowUtf8(int row) const {
  return ScreenRowUtf8(row);
}

std::uint8_t VirtualScreen::Attr(int row, int col) const {
  return GetCell(row, col).attr;
}

std::uint8_t VirtualScreen::Char(int row, int col) const {
  return Cp437OfCell(GetCell(row, col));
}
