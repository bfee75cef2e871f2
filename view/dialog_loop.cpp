#include "view/dialog_loop.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "lib/raw_window.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/key_table.h"

void ThrowAwayTypedAhead() {
  while (KeyReady()) LastKey = NextKey();
}

CommandCode RunWithDialogKeys(Dialog& dlg, CommandSet& commands, CommandCode helpCommand) {
  ThrowAwayTypedAhead();
  RestoreDialogKeys();
  BindKey(commands, helpCommand, 1, KeyF1);
  MouseOn();
  RunWindow(dlg);
  MouseOff();
  return LastCommand(dlg);
}

DialogEnd RunDialogLoop(Dialog& dlg, const std::function<CommandCode()>& runOnce,
                        const DialogArms& arms, const std::function<bool(CommandCode)>& handle) {
  for (;;) {
    const CommandCode c = runOnce();
    if (c == CmdMouseSelect || c == CmdMouseEvent) {
      if (HotSpotAtMouse(dlg) != RawCloseSpot) continue;
      if (arms.waitForRelease) WaitMouseRelease();
      FlushMouseEvents();
      return DialogEnd::CloseBox;
    }
    if (c == CmdQuit || c == arms.cancel || (arms.alsoCancels != 0 && c == arms.alsoCancels))
      return DialogEnd::Cancelled;
    if (c == CmdError) {
      const auto& e = arms.errorBox;
      if (!e[0].empty()) MessageBox(e[0], e[1], e[2], e[3], ColorKindRed);
      return DialogEnd::Failed;
    }
    if (handle(c)) return DialogEnd::Handled;
  }
}
