/*
 * Binds a fixed list of keys again, straight in the dialogs' one shared table, so the change
 * reaches every dialog that uses it.
 */
#include "view/dialog_keys.h"

#include "toolkit/commands.h"
#include "toolkit/key_table.h"
#include "toolkit/keyboard.h"
#include "toolkit/mouse.h"

void GiveBackDialogKeys() {
  KeyTable& table = DialogKeyTable();
  const struct {
    KeyCode key;
    CommandCode command;
  } keys[] = {{KeyUp, CmdLineUp},     {KeyDown, CmdLineDown}, {KeyPgUp, CmdPageUp},
              {KeyPgDn, CmdPageDown}, {KeyHome, CmdLeftEdge}, {KeyEnd, CmdRightEdge},
              {KeySpace, CmdToggle},  {KeyEsc, CmdQuit}};
  for (const auto& k : keys) table.Bind(k.command, 1, k.key);
  // Without a mouse, the repeat key's binding stays as it was.
  if (MousePresent) table.Bind(CmdMouseRepeat, 1, MouseRepeatKey);
}
