// The dialog as its fields see it: the command window they draw in, with
// the button colours, and nothing of the fields themselves. Dialog
// (dialog.h) builds on it and holds the fields, so the fields need not
// know the dialog that holds them.
#pragma once

#include <cstdint>

#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_window.h"

// The colour pairs of a dialog's ColorSet and ButtonColorSet, by role
// (dialog.h says which is which).
namespace DialogColor {
inline constexpr std::size_t Text = 0;
inline constexpr std::size_t MarkedFocused = 1;
inline constexpr std::size_t PromptFocused = 7;
inline constexpr std::size_t Prompt = 8;
inline constexpr std::size_t EntryFocused = 9;
inline constexpr std::size_t Entry = 10;
inline constexpr std::size_t Items = 11;
inline constexpr std::size_t HotLetter = 17;
inline constexpr std::size_t Marked = 22;
}  // namespace DialogColor
namespace ButtonColor {
inline constexpr std::size_t Normal = 1;
inline constexpr std::size_t Default = 2;
inline constexpr std::size_t Focused = 3;
inline constexpr std::size_t HotLetter = 4;
inline constexpr std::size_t Disabled = 5;
inline constexpr std::size_t Shadow = 6;
}  // namespace ButtonColor

class FieldHost : public CommandWindow {
 public:
  ButtonColorSet& ButtonColors() { return buttonColours_; }
  const ButtonColorSet& ButtonColors() const { return buttonColours_; }
  std::uint8_t ButtonAttr(std::size_t pair) const { return buttonColours_.Attr(pair); }

 protected:
  ButtonColorSet buttonColours_;
};
