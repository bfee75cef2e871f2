// Dialogs: a command window with fields in tab order and push buttons.
//
// RunWindow (Process) draws the dialog when it is not shown and reads
// commands until one ends the run; the ending command is LastCommand:
//   - CmdQuit, CmdError, CmdClose (47) and every code from 200 up;
//   - a button's command when it is pressed (Enter on a focused button,
//     Enter elsewhere on the default button, hot key, click);
//   - CmdAccept when Enter finds no default button;
//   - a mouse command the dialog does not handle: a press on a hot spot
//     (the move and resize spots drag the window first, so HotSpotAtMouse
//     gives 7 or 8 afterwards; the close box gives 10), a press outside the
//     window, a click on a plain frame part when the window has the option
//     FrameClicksEnd;
//   - a fatal error reported on the dialog (CmdError).
// Handled inside: Tab / Shift-Tab (CmdNextField / CmdPrevField) move the
// focus over the fields that take it, in the order they were added; Up/Left
// and Down/Right on a field that does not use them do the same; CmdHelp
// calls RequestHelp with the focused field's help index; hot keys (Alt with
// the letter anywhere; the letter alone while the focus is on a button or a
// group); clicks on fields and on prompts focus them (and press, mark,
// toggle or place the cursor); clicks on the inner area elsewhere are
// ignored. The focus starts on the first field that takes it, or on the
// default button when that first field is a button (so Enter at once answers
// a question with its proposed answer); a dialog drawn before its first run
// already shows the focus there, and on that field alone. RunWindow reads
// keys as they come: throwing away keys typed ahead is left to the dialog
// loops of the programs.
//
// Colours (the dialog's ColorSet, pairs):
//   0 text, display-only fields      1 marked choice / current flag, focused
//   7 prompt of the focused field    8 prompt
//   9 entry field with the focus     10 entry field
//   11 choices and flags             17 hot letters of prompts and items
//   22 marked choice, group not focused
// (a monochrome screen derives the hot letters from their text's own look
// instead, so they stay visible: HotLetterAttr in field.h)
// and the ButtonColorSet pairs: 1 button, 2 default button, 3 focused button,
// 4 a button's hot letter, 5 display-only button, 6 button shadow.
//
// Static text: a program writes its text lines into the inner area after
// the dialog is drawn; a dialog redrawn later (after a move) calls the draw
// hook after its fields, where the program writes them again.
//
// Field defaults: FieldDefaultsOn / FieldDefaultsOff (mask) switch field
// option bits (field.h) on and off for the fields added afterwards; every
// dialog starts with none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/dialogs/choice_group.h"
#include "toolkit/dialogs/entry_field.h"
#include "toolkit/dialogs/field.h"
#include "toolkit/dialogs/field_host.h"
#include "toolkit/dialogs/flag_group.h"
#include "toolkit/dialogs/push_button.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_window.h"

class Dialog : public FieldHost {
 public:
  Dialog();
  ~Dialog() override;

  // Creates the dialog window; it reads its commands from a command set of
  // its own over the shared dialog key table until one is attached
  // (AttachCommandSet). Error-source code 0.
  bool Init(const Rect& inner, const ColorSet& colours, std::uint32_t options,
            const ButtonColorSet& buttonColours);
  void Destroy() override;

  // Fields; each returns the field's number (-1 when the dialog is not
  // created). Rows and columns are those of the inner area.
  int AddField(std::unique_ptr<DialogField> field);
  int AddCommandButton(std::string_view text, int row, int column, int width, std::uint16_t help,
                       CommandCode command, bool isDefault);
  // Groups and entry fields, placed as FieldPlacement (field.h) says.
  int AddChoiceGroup(std::string_view prompt, const FieldPlacement& place, std::uint16_t help,
                     std::uint8_t& value);
  // To the choice group added last; false when there is none.
  bool AddChoice(std::string_view text, int row, int column, std::uint8_t value);
  int AddFlagGroup(std::string_view prompt, const FieldPlacement& place, std::uint16_t help);
  // To the check-box group added last; false when there is none.
  bool AddFlag(std::string_view text, int row, int column, bool& value);
  // An entry field of up to `length` characters.
  int AddEntryField(std::string_view prompt, const FieldPlacement& place, std::string_view mask,
                    int length, std::uint16_t help, PString& value);

  void FieldDefaultsOn(std::uint32_t mask) { fieldDefaults_ |= mask; }
  void FieldDefaultsOff(std::uint32_t mask) { fieldDefaults_ &= ~mask; }
  std::uint32_t FieldDefaults() const { return fieldDefaults_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  DialogField* Field(int n) const;
  // The focused field; -1 when no field takes the focus.
  int CurrentField() const { return current_; }
  // Focuses field n when it takes the focus (redrawing both fields).
  void SetCurrentField(int n);
  // The first default button; -1 when there is none.
  int DefaultButton() const;
  void DrawField(int n);

  using DrawHook = std::function<void(Dialog& dlg)>;
  void SetDrawHook(DrawHook hook) { drawHook_ = std::move(hook); }

  // Fields, then the draw hook.
  void UpdateContents() override;
  void Process() override;
  void RunWindow() { Process(); }
  bool IsRunning() const { return running_; }

 private:
  // The field that gets the focus when the first run starts; until then it
  // is drawn as the focused one, so a dialog drawn before its run shows the
  // focus where the run puts it.
  int StartField() const;
  // The field drawn focused: the current one once entered, else StartField.
  int FocusedField() const;
  void MoveFocus(int step);
  bool HandleHotKey(std::uint8_t letter, bool alt, bool& ended);
  // The same for the hot letters of UTF-8 texts (DialogField::HasHotChar).
  bool HandleHotChar(char32_t folded, bool alt, bool& ended);
  bool HandleMouse(CommandCode command, bool& ended);
  FieldResult PressDefault();
  void ShowCursor();
  std::vector<std::unique_ptr<DialogField>> fields_;
  int current_ = -1;
  int lastChoiceGroup_ = -1;
  int lastFlagGroup_ = -1;
  std::uint32_t fieldDefaults_ = 0;
  DrawHook drawHook_;
  bool running_ = false;
  bool entered_ = false;  // the focused field has been entered
};

// CreateDialog (dialog, rectangle, colours, options, button colours).
bool CreateDialog(Dialog& dlg, const Rect& inner, const ColorSet& colours, std::uint32_t options,
                  const ButtonColorSet& buttonColours);
inline void RunWindow(Dialog& dlg) {
  dlg.RunWindow();
}
