// Push buttons: a caption on a face of its own width with a shadow; pressing
// one ends the dialog run with its command. Pressed by Enter or Space while
// focused, by its hot letter (Alt anywhere; alone while the focus is on a
// button or a group), by a click, and, when it is the default button, by
// Enter on any field that does not take Enter itself.
//
// Look: the face (width cells) holds the caption centred, in ButtonColorSet
// pair 1 (normal), 2 (default button), 3 (focused), 5 (display only), the hot
// letter in pair 4; the shadow is the half block 0xDC right of the face and
// a row of 0xDF under it shifted one column right, in pair 6.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/dialogs/field.h"

class PushButton : public DialogField {
 public:
  PushButton(std::string_view caption, int row, int column, int width, CommandCode command,
             bool isDefault);

  const PString& Caption() const { return caption_; }
  CommandCode Command() const { return command_; }
  bool IsDefault() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  FieldResult Press(FieldHost& dlg);

  bool TakesLetters() const override { return true; }
  void Draw(FieldHost& dlg, bool focused) override;
  FieldResult HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key) override;
  bool Contains(int row, int column) const override;
  FieldResult HandleClick(FieldHost& dlg, CommandCode command, int row, int column) override;
  bool HasHotKey(std::uint8_t letter) const override;
  FieldResult HotKey(FieldHost& dlg, std::uint8_t letter) override;

 private:
  PString caption_;
  CommandCode command_;
  bool default_;
};
