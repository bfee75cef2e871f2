// Dialog fields: the generic interface through which a dialog (dialog.h)
// draws its fields, moves the focus between them and hands them commands,
// clicks and hot keys. Push buttons, choice groups, check-box groups and
// entry fields implement it here; other kinds (the directory lists) can be
// added to a dialog with Dialog::AddField.
//
// Coordinates are dialog coordinates: rows and columns of the dialog's inner
// area, counted from 1 (Window::PutInner writes in them).
//
// A field may have a prompt: a label at its own place whose "&" letter is
// the field's hot key (Alt with the letter anywhere in the dialog; a click
// on the prompt focuses the field). Texts mark their hot letter with "&";
// letters are compared upper-cased.
//
// Field options (the dialog's field defaults when the field was added, see
// Dialog::FieldDefaultsOn):
//   0x0001 DisplayOnly    drawn, never focused, skipped by Tab, clicks ignored
//   0x2000 TrimTrailing   an entry field drops trailing blanks of its text
//                         when it is left and when the dialog run ends
//   0x4000 ReplaceOnType  the first character typed into a freshly entered
//                         entry field replaces its text (without it the
//                         character is inserted at the cursor, which stands at
//                         the end of the text when the field is entered)
// Other bits are kept with the field and have no effect.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "toolkit/host/pstring.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/windows/commands.h"

class FieldHost;

namespace FieldOption {
inline constexpr std::uint32_t DisplayOnly = 0x0001;
inline constexpr std::uint32_t TrimTrailing = 0x2000;
inline constexpr std::uint32_t ReplaceOnType = 0x4000;
// An entry field's text, an item group's items are UTF-8.
inline constexpr std::uint32_t Utf8Text = 0x8000;
}  // namespace FieldOption

// What a field did with a command or a click.
enum class FieldResult : std::uint8_t {
  NotMine,  // the dialog handles it (default button, field moves, ...)
  Handled,  // done, the run goes on
  End       // the run ends; the field has set the dialog's LastCommand
};

struct Prompt {
  PString text;  // with its "&"; empty: no prompt
  int row = 0, column = 0;
};

// A cell of the dialog's inner area: row and column, from 1.
struct CellPos {
  int row = 0, column = 0;
};

// Where a field stands in the dialog, as the builders take it (Dialog::
// AddChoiceGroup, AddFlagGroup, AddEntryField): where its prompt starts, and
// its own box from its top-left cell, width columns and height rows. The
// items of a group are itemWidth columns wide (0: as wide as their text and
// what stands before it); an entry field is one row, its height and
// itemWidth unused.
//
//   dlg.AddEntryField("&Find", {.prompt = {2, 5}, .at = {2, 16}, .width = 30}, "X", 30, 0, text);
struct FieldPlacement {
  CellPos prompt;
  CellPos at;
  int width = 0, height = 1;
  int itemWidth = 0;
};

// The upper-cased letter after the first "&" of a text; 0 when none.
std::uint8_t HotLetterOf(std::string_view text);
// The text without its "&" (the column count on the screen).
PString WithoutAmpersand(std::string_view text);
// The hot letter of a UTF-8 text: the character after "&", folded by simple
// case folding (SimpleCaseFold), so any letter of any script can be one; 0
// for none.
char32_t HotCharOf(std::string_view utf8);
// The attribute of the hot letter of a text drawn in attr. On a colour
// screen: the foreground of the dialog's hot-letter pair (17) on the text's
// background. On a monochrome screen that pair's foreground says nothing
// (its mono attribute is a whole look), so the look is derived from the
// text's own attribute: MonoHotAttribute.
std::uint8_t HotLetterAttr(const FieldHost& dlg, std::uint8_t attr);
// A monochrome hot letter that stands out from its text and is always
// visible: underlined in normal text (bold underlined in bold text, the
// brightness flipped in underlined text), bold in reverse or invisible text.
std::uint8_t MonoHotAttribute(std::uint8_t mono);
// Writes a text with its hot letter in another attribute (the "&" takes no
// column); cut to `width` columns when width >= 0. Returns the columns used.
// The same for a UTF-8 text, placed by its columns (text_columns.h).
int PutHotUtf8Text(const FieldHost& dlg, std::string_view text, int row, int column,
                   std::uint8_t attr, std::uint8_t hotAttr, int width);
int PutHotText(const FieldHost& dlg, std::string_view text, int row, int column, std::uint8_t attr,
               std::uint8_t hotAttr, int width = -1);

class DialogField {
 public:
  DialogField(int row, int column, int width, int height);
  virtual ~DialogField();
  DialogField(const DialogField&) = delete;
  DialogField& operator=(const DialogField&) = delete;

  int Row() const { return row_; }
  int Column() const { return column_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetPlace(int row, int column, int width, int height);

  std::uint32_t Options() const { return options_; }
  void SetFieldOptions(std::uint32_t options) { options_ = options; }
  bool DisplayOnly() const { return (options_ & FieldOption::DisplayOnly) != 0; }
  std::uint16_t Help() const { return help_; }
  void SetHelp(std::uint16_t help) { help_ = help; }

  const Prompt& GetPrompt() const { return prompt_; }
  void SetPrompt(std::string_view text, int row, int column);
  bool PromptContains(int row, int column) const;

  // The dialog asks:
  virtual bool CanFocus() const { return !DisplayOnly(); }
  // Letters typed while the field has the focus act as hot keys (buttons,
  // choice and check-box groups); else they go to the field as CmdChar.
  virtual bool TakesLetters() const { return false; }
  virtual void Draw(FieldHost& dlg, bool focused) = 0;
  // Where the cursor stands while the field has the focus; false hides it.
  virtual bool CursorAt(int& row, int& column) const;
  virtual void Enter(FieldHost& dlg);  // gets the focus
  virtual void Leave(FieldHost& dlg);  // loses it
  // A command while the field has the focus; key is the key that gave it
  // (the character of CmdChar in its low byte).
  virtual FieldResult HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key);
  // The field's cells (prompt excluded).
  virtual bool Contains(int row, int column) const;
  // A mouse command (CmdMouseSelect, CmdMouseEvent, CmdMouseRepeat) at a
  // cell of the field; the field has the focus already.
  virtual FieldResult HandleClick(FieldHost& dlg, CommandCode command, int row, int column);
  // Whether a hot letter belongs to the field (its prompt, its caption, one
  // of its items), and what it does once the field has the focus: a button
  // is pressed, a choice selected, a check box toggled.
  virtual bool HasHotKey(std::uint8_t letter) const;
  virtual FieldResult HotKey(FieldHost& dlg, std::uint8_t letter);
  // Hot letters of UTF-8 texts (FieldOption::Utf8Text): the typed
  // character folded (HotCharOf). None by default.
  virtual bool HasHotChar(char32_t folded) const;
  virtual FieldResult HotChar(FieldHost& dlg, char32_t folded);
  // The end of a dialog run.
  virtual void RunEnded(FieldHost& dlg);

  // A hook the dialog calls after each command or click the field took
  // (Handled or End), with the command.
  using AfterCommandHook = std::function<void(FieldHost& dlg, CommandCode command)>;
  void SetAfterCommandHook(AfterCommandHook hook) { after_ = std::move(hook); }
  void AfterCommand(FieldHost& dlg, CommandCode command) {
    if (after_) after_(dlg, command);
  }

 protected:
  // Draws the prompt (pair 7 when focused, else 8; hot letter pair 17).
  void DrawPrompt(const FieldHost& dlg, bool focused) const;

 private:
  int row_, column_, width_, height_;
  std::uint32_t options_ = 0;
  std::uint16_t help_ = 0;
  Prompt prompt_;
  AfterCommandHook after_;
};
