// A small program of the screen and dialog library for the end-to-end checks:
// the desktop, a red message box, a text dialog with a scroll bar and two
// buttons, and the exit screen with a closing line. Its exit code is the
// command that ended the text dialog.
#include <string>

#include "lib/colors.h"
#include "lib/desktop.h"
#include "lib/dialtext.h"
#include "lib/font_loader.h"
#include "lib/status_line.h"
#include "toolkit/terminal/console.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/key_table.h"

int main() {
  InitSharedSettings();
  InitFontLoader();
  if (!StartConsole()) return 1;
  Desktop desktop;
  InitDesktop(1, 1, 80, ScreenRows, desktop);
  DrawDesktop(desktop);
  WriteStatusLine(
      " \x01"
      "Enter\x01 OK  \x01"
      "Esc\x01 Ende");

  MessageBox("Die Datei ist leer.", " ", "Bitte eine andere Datei waehlen.", "", ColorKindRed);

  TextDialog dlg;
  InitTextDialog(0, 0, 0, "Hilfe", 0, dlg);
  SetTextDialogKind(ColorKindGreen, dlg);
  for (int i = 1; i <= 30; ++i) AddTextLine("Hilfezeile " + std::to_string(i), dlg);
  AddCentredLine("- Ende -", dlg);
  AddTextDialogButton("&Weiter", true, 201, dlg);
  AddTextDialogButton("&Abbruch", false, 202, dlg);
  const std::uint8_t result = RunTextDialog(dlg);
  DoneTextDialog(dlg);

  CloseDesktop("LIBRARY DEMO 1.0 - " + std::to_string(result), desktop);
  EndConsole();
  return result;
}
