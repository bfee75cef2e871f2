// The links of a session between the screen and the input side.
#include "toolkit/terminal/session_links.h"

#include "toolkit/terminal/input.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"

namespace {

void RepaintAll() {
  InvalidateScreen();
  PresentScreen();
}

}  // namespace

void LinkScreenAndInput() {
  input::SetResizeHook(RepaintAll);
  SetHandBackHook(input::DropTypeAhead);
}

void UnlinkScreenAndInput() {
  input::SetResizeHook(nullptr);
  SetHandBackHook(nullptr);
}
