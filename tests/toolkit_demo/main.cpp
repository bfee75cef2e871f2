// The toolkit's dialog demo program: runs the demo dialog on the terminal,
// gives the terminal back and writes what was chosen. Exit code: the colour
// chosen with Ok (1..3), 0 when cancelled.
#include "tests/toolkit_demo/dialog_demo.h"
#include "toolkit/terminal/console.h"
#include "toolkit/terminal/screen.h"

int main() {
  if (!StartConsole()) return 1;
  SetBlinking(false);
  const DemoResult r = RunDialogDemo();
  TextAttribute = 0x07;
  ClearTextWindow();
  SetScreenMode(ScreenMode);
  WriteLine("dialog demo: " + DescribeResult(r));
  EndConsole();
  return r.ok ? r.colour : 0;
}
