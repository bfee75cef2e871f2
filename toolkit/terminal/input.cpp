// The input stream behind the keyboard and mouse services.
//
// Design note. Terminal bytes go through the key decoder; keys and mouse
// reports become items of one ordered stream. A mouse press is its
// pseudo-key ($EF00 left, $EE00 right, $EC00 middle; $ED00 when left and
// right are held together), a motion with a button held is $E800 (at most
// one pending: a newer motion replaces it), a held button repeats $E700 (at
// most one pending) first after MouseFirstDelayTicks and then every
// MouseRepeatTicks ticks of 55 ms, the wheel gives three Up or Down keys a
// notch. A release and a motion without a button yield no key: they update
// the position and the buttons when the reader reaches them. A release that
// ends a drag (a $E800 was read since the press) lets a waiting NextKey
// return one $E800, so a dragging loop that waits for the next motion learns
// that the button is up. Presses and releases are also kept in the mouse
// event queue for WaitMouseRelease. Positions are on the 80-column screen:
// the terminal column minus the centring offset; a press or wheel outside
// the grid is ignored, a release or motion outside it is held to its edge.
//
// Waiting: NextKey waits on the source with a timeout until the next
// deadline (a lone ESC settles after the Esc delay, a repeat falls due), using
// ClockMs; KeyReady and MouseButtonDown poll it. A wait for a device (the
// print spooler) looks at the input now and then, and long work looks for
// Esc the same way, but leaves every other key queued. The source is the
// terminal; test support installs its script as the source instead
// (toolkit/terminal/testing/scripted_input.h), so the programs carry none of
// it.
#include "toolkit/terminal/input.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/host/terminal.h"
#include "toolkit/terminal/mouse_state.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"

// Ticks before a held button's first repeat (then every MouseRepeatTicks).
inline constexpr int MouseFirstDelayTicks = 8;

namespace input {
namespace {

constexpr std::uint8_t LeftBit = 1, RightBit = 2, MiddleBit = 4;
constexpr int TickMs = 55;

struct Item {
  enum class Kind : std::uint8_t { Key, MouseKey, MouseQuiet } kind = Kind::Key;
  KeyCode key = 0;
  char32_t ch = 0;  // the typed character of a key (0: the key's own)
  int row = 1, column = 1;
  std::uint8_t buttons = 0;  // held after this item
  bool press = false, release = false;
};

struct MouseEvent {
  bool press;
  std::uint8_t button;  // bit
  int row, column;
};

void (*resizeHook)() = nullptr;

struct InputState {
  std::deque<Item> stream;
  char32_t typed = 0;  // the character of the key read last
  KeyDecoder decoder;
  std::int64_t escDeadline = -1;
  int escDelayMs = DefaultEscDelayMs;
  std::uint8_t held = 0;
  int row = 1, column = 1;
  std::int64_t repeatDeadline = -1;
  std::deque<MouseEvent> events;
  bool dragging = false, dragEnded = false;
};

// The one input stream of the program: queued items, the decoder, the mouse
// buttons and position, and the deadlines it waits for.
InputState& TheInput() {
  static InputState s;
  return s;
}

void Push(const Item& item) {
  TheInput().stream.push_back(item);
}

void PushPlainKey(KeyCode key, char32_t ch = 0) {
  Item it;
  it.key = key;
  it.ch = ch;
  Push(it);
}

void Settle() {
  InputState& s = TheInput();
  std::vector<DecodedInput> out;
  s.decoder.Expire(out);
  s.escDeadline = -1;
  for (const auto& d : out) {
    if (d.isMouse) {
      Mouse(d.mouse);
    } else {
      PushPlainKey(d.key, d.ch);
    }
  }
}

// Removes a pending item of this key unless a press or release follows it.
void Coalesce(KeyCode key) {
  auto& st = TheInput().stream;
  for (auto it = st.rbegin(); it != st.rend(); ++it) {
    if (it->press || it->release) return;
    if (it->kind == Item::Kind::MouseKey && it->key == key) {
      st.erase(std::next(it).base());
      return;
    }
  }
}

bool PendingKey(KeyCode key) {
  for (const auto& it : TheInput().stream) {
    if (it.kind == Item::Kind::MouseKey && it.key == key) return true;
  }
  return false;
}

std::int64_t RepeatInterval() {
  return std::max(1, MouseRepeatTicks) * TickMs;
}

void CheckTimers() {
  InputState& s = TheInput();
  std::int64_t now = ClockMs();
  if (s.decoder.Pending() && s.escDeadline >= 0 && now >= s.escDeadline) Settle();
  if (s.held && s.repeatDeadline >= 0 && now >= s.repeatDeadline) {
    if (!PendingKey(MouseRepeatKey)) {
      Item it;
      it.kind = Item::Kind::MouseKey;
      it.key = MouseRepeatKey;
      it.row = s.row;
      it.column = s.column;
      it.buttons = s.held;
      Push(it);
    }
    s.repeatDeadline += RepeatInterval();
    if (s.repeatDeadline <= now) s.repeatDeadline = now + RepeatInterval();
  }
}

void Apply(const Item& it) {
  InputState& s = TheInput();
  if (it.kind == Item::Kind::Key) return;
  MouseRow = it.row;
  MouseColumn = it.column;
  if (it.press) s.dragging = false;
  if (it.kind == Item::Kind::MouseKey && it.key == MouseEventKey) s.dragging = true;
  if (it.release && it.buttons == 0 && s.dragging) {
    s.dragging = false;
    s.dragEnded = true;
  }
}

// Applies the quiet items at the front; true when a key item is next.
// The character a key of the keyboard stands for (0 for none).
char32_t CharOfKey(KeyCode key) {
  const auto low = static_cast<std::uint8_t>(key & 0xFF);
  if (key == TypedCharKey || low < 0x20 || low == 0x7F) return 0;
  return low < 0x80 ? char32_t{low} : Cp437ToUnicode(low);
}

bool KeyAtFront() {
  auto& st = TheInput().stream;
  while (!st.empty() && st.front().kind == Item::Kind::MouseQuiet) {
    Apply(st.front());
    st.pop_front();
  }
  return !st.empty();
}

bool TakeKey(KeyCode& key) {
  if (!KeyAtFront()) return false;
  Item it = TheInput().stream.front();
  TheInput().stream.pop_front();
  Apply(it);
  TheInput().dragEnded = false;
  TheInput().typed = it.ch != 0 ? it.ch : CharOfKey(it.key);
  key = it.key;
  return true;
}

// One read of the terminal; a resize that came meanwhile is taken unless the
// reader leaves it for later.
void ReadTerminal(int timeoutMs, bool takeResize = true) {
  Terminal& t = CurrentTerminal();
  char buffer[512];
  int n = t.Read(buffer, sizeof buffer, timeoutMs);
  if (takeResize) TakeResize();
  if (n > 0) {
    FeedBytes(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (n == ReadClosed) {
    t.Closed();
  }
}

// The terminal as the source: each round is one read of what it has.
class TerminalSource : public Source {
 public:
  void Wait() override {
    const std::int64_t deadline = NextDeadline();
    int timeout = -1;
    if (deadline >= 0) timeout = static_cast<int>(std::max<std::int64_t>(0, deadline - ClockMs()));
    ReadTerminal(timeout);
  }
  void Poll() override { ReadTerminal(0); }
  void LookWhileDeviceWaits() override { ReadTerminal(0); }
  // A read without taking a resize: the screen is not laid out again in the
  // middle of the work.
  void LookDuringWork() override { ReadTerminal(0, false); }
  void WaitAtMost(int ms) override { ReadTerminal(ms); }
};

Source* installedSource = nullptr;

Source& TheSource() {
  static TerminalSource terminal;
  return installedSource != nullptr ? *installedSource : terminal;
}

Item MouseItem(Item::Kind kind, KeyCode key) {
  Item it;
  it.kind = kind;
  it.key = key;
  it.row = TheInput().row;
  it.column = TheInput().column;
  it.buttons = TheInput().held;
  return it;
}

}  // namespace

void SetSource(Source* source) {
  installedSource = source;
}

std::int64_t NextDeadline() {
  InputState& s = TheInput();
  std::int64_t d = -1;
  if (s.decoder.Pending() && s.escDeadline >= 0) d = s.escDeadline;
  if (s.held && s.repeatDeadline >= 0 && (d < 0 || s.repeatDeadline < d)) d = s.repeatDeadline;
  return d;
}

void TakeResize() {
  if (CurrentTerminal().TakeResize() && resizeHook) resizeHook();
}

bool SequencePending() {
  return TheInput().decoder.Pending();
}

std::int64_t SequenceDeadline() {
  return TheInput().escDeadline;
}

void SettleSequence() {
  Settle();
}

void SetEscDelay(int ms) {
  TheInput().escDelayMs = std::max(0, ms);
}

int EscDelay() {
  return TheInput().escDelayMs;
}

void PushKey(KeyCode key) {
  if (TheInput().decoder.Pending()) Settle();
  PushPlainKey(key);
}

void PushTypedChar(KeyCode key, char32_t ch) {
  if (TheInput().decoder.Pending()) Settle();
  PushPlainKey(key, ch);
}

char32_t TypedOfLastKey() {
  return TheInput().typed;
}

void FeedBytes(std::string_view bytes) {
  InputState& s = TheInput();
  std::vector<DecodedInput> out;
  s.decoder.Feed(bytes, out);
  s.escDeadline = s.decoder.Pending() ? ClockMs() + s.escDelayMs : -1;
  for (const auto& d : out) {
    if (d.isMouse) {
      Mouse(d.mouse);
    } else {
      PushPlainKey(d.key, d.ch);
    }
  }
}

void Mouse(const MouseReport& report) {
  MouseReport r = report;
  r.column -= ScreenColumnOffset();
  MouseOnScreen(r);
}

void MouseOnScreen(const MouseReport& r) {
  InputState& s = TheInput();
  bool inside = r.row >= 1 && r.row <= ScreenRows && r.column >= 1 && r.column <= ScreenColumns;
  auto clampPos = [&] {
    s.row = std::clamp(r.row, 1, ScreenRows);
    s.column = std::clamp(r.column, 1, ScreenColumns);
  };
  std::uint8_t bit = r.button == 0   ? LeftBit
                     : r.button == 1 ? MiddleBit
                     : r.button == 2 ? RightBit
                                     : 0;
  using A = MouseReport::Action;
  switch (r.action) {
    case A::WheelUp:
    case A::WheelDown:
      if (!inside) return;
      for (int i = 0; i < 3; ++i) PushPlainKey(r.action == A::WheelUp ? KeyUp : KeyDown);
      return;
    case A::Press: {
      if (!inside || bit == 0) return;
      s.row = r.row;
      s.column = r.column;
      std::uint8_t other = bit == LeftBit ? RightBit : bit == RightBit ? LeftBit : 0;
      s.held |= bit;
      KeyCode key = (other && (s.held & other)) ? MouseBothKey
                    : bit == LeftBit            ? MouseLeftKey
                    : bit == RightBit           ? MouseRightKey
                                                : MouseMiddleKey;
      Item it = MouseItem(Item::Kind::MouseKey, key);
      it.press = true;
      Push(it);
      s.events.push_back({true, bit, s.row, s.column});
      s.repeatDeadline = ClockMs() + MouseFirstDelayTicks * TickMs;
      return;
    }
    case A::Release: {
      std::uint8_t released = bit ? bit : s.held;  // X10 does not say which
      released &= s.held;
      if (!released) return;
      clampPos();
      s.held &= static_cast<std::uint8_t>(~released);
      Item it = MouseItem(Item::Kind::MouseQuiet, 0);
      it.release = true;
      Push(it);
      for (std::uint8_t b : {LeftBit, RightBit, MiddleBit}) {
        if (released & b) s.events.push_back({false, b, s.row, s.column});
      }
      if (!s.held) s.repeatDeadline = -1;
      return;
    }
    case A::Motion: {
      clampPos();
      if (s.held) {
        Coalesce(MouseEventKey);
        Push(MouseItem(Item::Kind::MouseKey, MouseEventKey));
      } else {
        auto& st = s.stream;
        if (!st.empty() && st.back().kind == Item::Kind::MouseQuiet && !st.back().press &&
            !st.back().release) {
          st.pop_back();
        }
        Push(MouseItem(Item::Kind::MouseQuiet, 0));
      }
      return;
    }
  }
}

void Reset() {
  TheInput() = InputState{};
  TheSource().ResetIdle();
  MouseRow = 1;
  MouseColumn = 1;
}

void SetResizeHook(void (*hook)()) {
  resizeHook = hook;
}

void DropTypeAhead() {
  InputState& s = TheInput();
  CurrentTerminal().DropInput();
  s.decoder.Reset();
  s.escDeadline = -1;
  for (auto& it : s.stream) {
    if (it.kind != Item::Kind::Key) it.kind = Item::Kind::MouseQuiet;
  }
  std::erase_if(s.stream, [](const Item& it) { return it.kind == Item::Kind::Key; });
}

void Source::WaitAtMost(int ms) {
  SleepMs(ms);
  Poll();
}

bool KeyWithin(int ms) {
  const std::int64_t until = ClockMs() + ms;
  for (;;) {
    CheckTimers();
    if (KeyAtFront()) return true;
    const std::int64_t now = ClockMs();
    if (now >= until) return false;
    std::int64_t wait = until - now;
    const std::int64_t deadline = NextDeadline();  // a lone ESC settles, a button repeats
    if (deadline >= 0) wait = std::clamp<std::int64_t>(deadline - now, 0, wait);
    TheSource().WaitAtMost(static_cast<int>(wait));
  }
}

bool KeyWaiting() {
  CheckTimers();
  if (KeyAtFront()) return true;
  TheSource().Poll();
  CheckTimers();
  return KeyAtFront();
}

KeyCode WaitKey() {
  InputState& s = TheInput();
  TheSource().ResetIdle();
  for (;;) {
    CheckTimers();
    KeyCode key = 0;
    if (TakeKey(key)) return key;
    if (s.dragEnded) {
      s.dragEnded = false;
      return MouseEventKey;
    }
    TheSource().Wait();
  }
}

bool EscWhileWaiting() {
  try {
    TheSource().LookWhileDeviceWaits();
  } catch (...) {
    return false;
  }
  CheckTimers();
  bool esc = false;
  KeyCode key = 0;
  while (TakeKey(key)) esc = esc || key == KeyEsc;
  return esc;
}

bool EscTypedAhead() {
  InputState& s = TheInput();
  TheSource().LookDuringWork();
  CheckTimers();
  auto& st = s.stream;
  const auto isEsc = [](const Item& it) { return it.kind == Item::Kind::Key && it.key == KeyEsc; };
  const auto last = std::find_if(st.rbegin(), st.rend(), isEsc);
  if (last == st.rend()) return false;
  const auto through = last.base();  // just past the last Esc
  for (auto it = st.begin(); it != through; ++it)
    if (it->kind == Item::Kind::MouseKey) it->kind = Item::Kind::MouseQuiet;
  const auto firstKept = std::remove_if(st.begin(), through,
                                        [](const Item& it) { return it.kind == Item::Kind::Key; });
  st.erase(firstKept, through);
  return true;
}

bool ButtonHeld() {
  TheSource().Poll();
  CheckTimers();
  return TheInput().held != 0;
}

void WaitLeftRelease() {
  InputState& s = TheInput();
  for (;;) {
    for (auto it = s.events.begin(); it != s.events.end(); ++it) {
      if (!it->press && it->button == LeftBit) {
        MouseRow = it->row;
        MouseColumn = it->column;
        s.events.erase(s.events.begin(), std::next(it));
        return;
      }
    }
    if (!(s.held & LeftBit)) return;
    CheckTimers();
    TheSource().Wait();
  }
}

void FlushMouse() {
  InputState& s = TheInput();
  s.events.clear();
  for (auto& it : s.stream) {
    if (it.kind == Item::Kind::MouseKey) it.kind = Item::Kind::MouseQuiet;
  }
}

}  // namespace input
