// The dialog demo (see dialog_demo.h).
#include "tests/toolkit_demo/dialog_demo.h"

#include "toolkit/dialogs/dialog.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/window.h"

namespace {

// The library's default grey dialog look.
ColorSet DemoColours() {
  ColorSet c;
  const std::uint8_t bytes[62] = {0x70, 0x70, 0x1E, 0x0F, 0x7F, 0x70, 0x70, 0x70, 0x08, 0x07, 0xE5,
                                  0x0F, 0x70, 0x70, 0x7F, 0x70, 0x70, 0x07, 0x1E, 0x07, 0x1F, 0x0F,
                                  0x70, 0x07, 0x13, 0x07, 0x13, 0x0F, 0x30, 0x70, 0x1E, 0x0F, 0x1F,
                                  0x70, 0x7E, 0x70, 0x31, 0x70, 0x7E, 0x0F, 0xE1, 0x0F, 0x38, 0x70,
                                  0x3E, 0x0F, 0x3E, 0x0F, 0x2F, 0x70, 0x3E, 0x0F, 0x3F, 0x0F, 0x31,
                                  0x70, 0x1E, 0x09, 0x5F, 0x70, 0x4F, 0x07};
  // Byte(i) fills the set in the table's order, so the loop bound and the array's size have to
  // change together.
  for (std::size_t i = 0; i < 62; ++i) c.Byte(i) = bytes[i];
  return c;
}

ButtonColorSet DemoButtons() {
  ButtonColorSet b;
  const std::uint8_t bytes[22] = {0x7E, 0x0F, 0x28, 0x07, 0x2B, 0x07, 0x2F, 0x0F, 0x2E, 0x0F, 0x70,
                                  0x07, 0x70, 0x70, 0x30, 0x07, 0x70, 0x07, 0x3E, 0x0F, 0x3F, 0x0F};
  for (std::size_t i = 0; i < 22; ++i) b.Byte(i) = bytes[i];
  return b;
}

// Takes a window that is already set up, and runs before it is first shown. An empty title adds
// none.
void DressFrame(Window& w, const char* title) {
  w.SetExplodeDelay(5);
  if (title[0] != '\0') w.AddTitle(title);
  w.AddShadow();
  w.AddHeader("[ ]", HeaderPos::TopLeft, 2, w.Colors()[2]);
  // Offset 3 puts the square between the brackets that start at offset 2, giving "[■]". The Close
  // spot below covers the same offsets 2 to 4, so in a window whose left edge is column 11 it
  // takes clicks on columns 13 to 15. Move all three together.
  w.AddHeader("\xFE", HeaderPos::TopLeft, 3, w.Colors()[3]);
  w.AddHotSpot(SpotCode::Close, 0, 2, 0, 4);
  w.AddTopLineSpot(SpotCode::Move);
  // The top limit is row 2, which keeps a moved window off the demo's heading in row 1.
  w.SetMoveLimits(Rect{1, 2, 80, ScreenRows});
}

// Runs on top of the open dialog and blocks in NextKey until a key comes. If Init fails it returns
// at once and the dialog simply carries on.
void ShowHelp() {
  ColorSet c = DemoColours();
  c[0] = {0x20, 0x70};
  c[2] = {0x2F, 0x70};
  c[3] = {0x2E, 0x70};
  Window w;
  if (!w.Init(Rect{21, 9, 60, 13}, c, 3)) return;
  w.SetFrameChars(DoubleFrame);
  w.SetExplodeDelay(5);
  w.AddTitle(" Help ");
  w.AddShadow();
  w.DrawWindow();
  w.PutInner("Tab / Shift-Tab: next / previous field", 1, 2, w.Attr(0));
  w.PutInner("Alt+letter: the field with that letter", 2, 2, w.Attr(0));
  w.PutInner("Space: tick a box; arrows: a colour", 3, 2, w.Attr(0));
  w.PutInner("Any key closes this window.", 5, 2, w.Attr(0));
  NextKey();
  w.DisposeWindow();
}

}  // namespace

DemoResult RunDialogDemo() {
  for (int r = 1; r <= ScreenRows; ++r) PutChars(0xB0, ScreenColumns, r, 1, 0x17);
  PutText(" Toolkit dialog demo ", 1, 30, 0x70);

  DemoResult result;
  PString name, info = "shown, never focused";
  // The choice group works on this byte, while DemoResult holds an int, so the value is copied
  // over after the loop. 0 matches none of the choices, which carry 1 to 3.
  std::uint8_t colour = 0;
  Dialog dlg;
  if (!CreateDialog(dlg, Rect{11, 6, 70, 19}, DemoColours(), 0x000B, DemoButtons())) return result;
  DressFrame(dlg, " Dialog demo ");
  dlg.SetDrawHook([](Dialog& d) {
    d.PutInner("Every kind of field; F1 or Help explains the keys.", 1, 3, d.Attr(0));
  });
  dlg.FieldDefaultsOn(0x4000);  // typing replaces a freshly entered text
  dlg.AddEntryField("&Name", {.prompt = {3, 3}, .at = {3, 14}, .width = 30}, "X", 40, 0, name);
  dlg.FieldDefaultsOff(0x4000);
  // Defaults apply to the fields added while they are set, so this bit is cleared right after
  // Info; left on, it would reach the groups below.
  dlg.FieldDefaultsOn(1);
  dlg.AddEntryField("Info", {.prompt = {4, 3}, .at = {4, 14}, .width = 30}, "X", 30, 0, info);
  dlg.FieldDefaultsOff(1);
  dlg.AddFlagGroup("O&ptions",
                   {.prompt = {6, 3}, .at = {6, 14}, .width = 30, .height = 2, .itemWidth = 20}, 0);
  dlg.AddFlag("&ignore case", 1, 1, result.ignoreCase);
  dlg.AddFlag("&backwards", 2, 1, result.backwards);
  dlg.AddChoiceGroup("Co&lour",
                     {.prompt = {9, 3}, .at = {9, 14}, .width = 20, .height = 3, .itemWidth = 12},
                     0, colour);
  dlg.AddChoice(" &Red", 1, 1, 1);
  dlg.AddChoice(" &Green", 2, 1, 2);
  dlg.AddChoice(" Bl&ue", 3, 1, 3);
  dlg.AddCommandButton("&Ok", 13, 14, 8, 0, 201, true);
  dlg.AddCommandButton("&Cancel", 13, 26, 10, 0, 202, false);
  dlg.AddCommandButton("&Help", 13, 40, 8, 0, 203, false);
  // F1 gives the same command as the Help button, so both end in case 203.
  BindKey(dlg.Commands(), 203, 1, KeyF1);

  // RunWindow returns at each command; unless a case sets done, the same dialog is run again.
  for (bool done = false; !done;) {
    dlg.RunWindow();
    switch (dlg.LastCommand()) {
      case 201:
        result.ok = true;
        done = true;
        break;
      case 202:
      case CmdQuit:
      // An error has to end the loop too, or a failing RunWindow would be called forever.
      case CmdError:
        done = true;
        break;
      case 203:
        ShowHelp();
        break;
      case CmdMouseSelect:
      case CmdMouseEvent:
        // A click elsewhere leaves done false and the dialog goes on.
        done = dlg.HotSpotAtMouse() == SpotCode::Close;
        break;
      default:
        break;
    }
  }
  BindKey(dlg.Commands(), CmdHelp, 1, KeyF1);
  result.name = name;
  result.colour = colour;
  dlg.DisposeWindow();
  return result;
}

std::string DescribeResult(const DemoResult& r) {
  // The other members count only after Ok.
  if (!r.ok) return "cancelled";
  return "ok name=" + r.name + " case=" + (r.ignoreCase ? "1" : "0") +
         " back=" + (r.backwards ? "1" : "0") + " colour=" + std::to_string(r.colour);
}
