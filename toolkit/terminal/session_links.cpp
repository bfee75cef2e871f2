// The links of a session between the screen and the input side.
#include "toolkit/terminal/session_links.h"

#include "toolkit/terminal/input.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"

namespace {

// The grid follows the terminal's size (and the screen is laid out again
// when its height changed), then the terminal is repainted whole.
void FollowAndRepaint() {
  FollowTerminalSize();
  InvalidateScreen();
  PresentScreen();
}

}  // namespace

void LinkScreenAndInput() {
  input::SetResizeHook(FollowAndRepaint);
  SetHandBackHook(input::DropTypeAhead);
}

void UnlinkScreenAndInput() {
  input::SetResizeHook(nullptr);
  SetHandBackHook(nullptr);
}
