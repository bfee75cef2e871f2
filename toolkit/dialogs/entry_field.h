// Entry fields: a line of text bound to a PString of the program's, edited
// in place (the program's string always holds what the field shows).
//
// - The mask "X" takes any character; every mask is taken as "X".
// - width: columns on the screen; length: the most characters the text may
//   have, which may pass a PString's 255 (a field for a host path holds the
//   host's path limit). A text longer than the field scrolls horizontally so
//   that the cursor stays in view.
// - Editing commands: CmdLeft/CmdRight a character, CmdLeftEdge/CmdRightEdge
//   to the start/end, CmdLeft10/CmdRight10 a word left/right, CmdDeleteLeft
//   (BkSp), CmdDeleteChar (Del), CmdDeleteLine (^Y: the whole text),
//   CmdDeleteWord (^T: from the cursor to the start of the next word),
//   CmdDeleteToEnd, CmdDeleteToStart, CmdInsertToggle (insert/overwrite, one
//   mode for all entry fields), CmdRestore (^R: the text the field had when
//   it was entered), CmdChar (a character), CmdCtrlChar (^P: the next key's
//   character is taken as it is, control characters included).
// - Entering the field puts the cursor after the text; see ReplaceOnType
//   (field.h) for the first character typed.
// - A display-only entry field just shows its text.
// - FieldOption::Utf8Text: the text is UTF-8 and takes any character typed
//   (TypedChar, keyboard.h), a CP437 key as its Unicode character. The
//   cursor moves and deletes by grapheme clusters, length counts them, and
//   the text shows as text_columns.h places it (wide characters in two
//   columns). Without it the text is CP437 bytes, a character a column, and
//   a character CP437 lacks is refused.
//
// Look: ColorSet pair 10, pair 9 while focused, pair 0 when display only;
// the cursor is shown at the editing position while focused.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/dialogs/field.h"

class EntryField : public DialogField {
 public:
  EntryField(std::string_view mask, int row, int column, int width, int length, PString& value);

  const PString& Text() const { return *value_; }
  int MaxLength() const { return length_; }
  int CursorPos() const { return cursor_; }
  int ScrollOffset() const { return offset_; }

  static bool InsertMode();
  static void SetInsertMode(bool on);

  void Draw(FieldHost& dlg, bool focused) override;
  bool CursorAt(int& row, int& column) const override;
  void Enter(FieldHost& dlg) override;
  void Leave(FieldHost& dlg) override;
  FieldResult HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key) override;
  FieldResult HandleClick(FieldHost& dlg, CommandCode command, int row, int column) override;
  void RunEnded(FieldHost& dlg) override;

 private:
  void Typed(char32_t ch);
  char32_t CharOf(KeyCode key) const;
  bool Utf8() const;
  // Text positions are byte offsets: the next and the previous character
  // (a cluster of a UTF-8 text), the columns between two, the characters.
  int After(int at) const;
  int Before(int at) const;
  int Columns(int from, int to) const;
  int CharCount(std::string_view text) const;
  void KeepInView();
  void Trim();
  PString mask_;
  int length_;
  PString* value_;
  PString original_;
  int cursor_ = 0;
  int offset_ = 0;
  bool fresh_ = false;
};
