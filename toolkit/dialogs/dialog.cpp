// Dialogs: fields in tab order, focus, hot keys, buttons and the run loop
// (see dialog.h).
#include "toolkit/dialogs/dialog.h"

#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/text.h"
#include "toolkit/windows/key_table.h"

namespace {

// The letter or digit of an Alt key (PC scan codes); 0 for other keys.
std::uint8_t AltLetter(KeyCode key) {
  // A nonzero low byte means the key carries a character, so only bare scan codes pass. For
  // example 0x1E00 has scan 0x1E and gives rowA[0], 'A'.
  if ((key & 0xFF) != 0) return 0;
  static const char rowQ[] = "QWERTYUIOP";  // scan 0x10..0x19
  static const char rowA[] = "ASDFGHJKL";   // 0x1E..0x26
  static const char rowZ[] = "ZXCVBNM";     // 0x2C..0x32
  const int scan = key >> 8;
  if (scan >= 0x10 && scan <= 0x19) return static_cast<std::uint8_t>(rowQ[scan - 0x10]);
  if (scan >= 0x1E && scan <= 0x26) return static_cast<std::uint8_t>(rowA[scan - 0x1E]);
  if (scan >= 0x2C && scan <= 0x32) return static_cast<std::uint8_t>(rowZ[scan - 0x2C]);
  // The digit keys run 1 to 9 and then 0, so scan 0x78 gives '1', 0x80 gives '9', and 0x81 needs
  // its own line.
  if (scan >= 0x78 && scan <= 0x80) return static_cast<std::uint8_t>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

bool IsMouseCommand(CommandCode c) {
  return c == CmdMouseSelect || c == CmdMouseEvent || c == CmdMouseRepeat;
}

}  // namespace

Dialog::Dialog() = default;

Dialog::~Dialog() {
  Dialog::Destroy();
}

bool Dialog::Init(const Rect& inner, const ColorSet& colours, std::uint32_t options,
                  const ButtonColorSet& buttonColours) {
  // A dialog may be initialised again; its old window goes first. The resets below then drop the
  // old fields and group numbers, so AddChoice and AddFlag cannot reach a group of the previous
  // dialog.
  if (IsInit()) DisposeWindow();
  CommandSet own;
  CreateCommandSet(DialogKeyTable(), 0, own);
  if (!CommandWindow::Init(inner, colours, options, own, 0)) return false;
  buttonColours_ = buttonColours;
  fields_.clear();
  current_ = -1;
  lastChoiceGroup_ = -1;
  lastFlagGroup_ = -1;
  fieldDefaults_ = 0;
  drawHook_ = nullptr;
  running_ = false;
  entered_ = false;
  return true;
}

void Dialog::Destroy() {
  fields_.clear();
  current_ = -1;
  drawHook_ = nullptr;
  CommandWindow::Destroy();
}

// Takes ownership of the field. Its number is its index in fields_ and stays valid until Init or
// Destroy, because fields are only appended or cleared together.
int Dialog::AddField(std::unique_ptr<DialogField> field) {
  if (!IsInit() || !field) return -1;
  // Defaults are merged before CanFocus is asked below, since DisplayOnly among them keeps a field
  // from becoming the current one. They only add bits to the field's own options.
  field->SetFieldOptions(field->Options() | fieldDefaults_);
  fields_.push_back(std::move(field));
  const int n = FieldCount() - 1;
  if (current_ < 0 && fields_.back()->CanFocus()) current_ = n;
  if (IsShown()) DrawField(n);
  return n;
}

int Dialog::AddCommandButton(std::string_view text, int row, int column, int width,
                             std::uint16_t help, CommandCode command, bool isDefault) {
  auto b = std::make_unique<PushButton>(text, row, column, width, command, isDefault);
  b->SetHelp(help);
  return AddField(std::move(b));
}

// The group keeps the address of value, so the byte must live as long as the group does.
int Dialog::AddChoiceGroup(std::string_view prompt, const FieldPlacement& place, std::uint16_t help,
                           std::uint8_t& value) {
  auto g = std::make_unique<ChoiceGroup>(place.at.row, place.at.column, place.width, place.height,
                                         place.itemWidth, value);
  g->SetPrompt(prompt, place.prompt.row, place.prompt.column);
  g->SetHelp(help);
  const int n = AddField(std::move(g));
  if (n >= 0) lastChoiceGroup_ = n;
  return n;
}

bool Dialog::AddChoice(std::string_view text, int row, int column, std::uint8_t value) {
  // The upper bound also catches a number left over after Destroy, which empties fields_ but does
  // not reset the number. The cast below holds because only AddChoiceGroup stores a number here.
  if (lastChoiceGroup_ < 0 || lastChoiceGroup_ >= FieldCount()) return false;
  static_cast<ChoiceGroup*>(fields_[static_cast<std::size_t>(lastChoiceGroup_)].get())
      ->AddChoice(text, row, column, value);
  // Drawing also settles the program's byte: ChoiceGroup::Draw stores the marked choice's value.
  // On a shown dialog a byte of 3 therefore becomes 1 as soon as a first choice with value 1 is
  // added; on a hidden one it stays until the first draw.
  if (IsShown()) DrawField(lastChoiceGroup_);
  return true;
}

int Dialog::AddFlagGroup(std::string_view prompt, const FieldPlacement& place, std::uint16_t help) {
  auto g = std::make_unique<FlagGroup>(place.at.row, place.at.column, place.width, place.height,
                                       place.itemWidth);
  g->SetPrompt(prompt, place.prompt.row, place.prompt.column);
  g->SetHelp(help);
  const int n = AddField(std::move(g));
  if (n >= 0) lastFlagGroup_ = n;
  return n;
}

bool Dialog::AddFlag(std::string_view text, int row, int column, bool& value) {
  if (lastFlagGroup_ < 0 || lastFlagGroup_ >= FieldCount()) return false;
  static_cast<FlagGroup*>(fields_[static_cast<std::size_t>(lastFlagGroup_)].get())
      ->AddFlag(text, row, column, value);
  if (IsShown()) DrawField(lastFlagGroup_);
  return true;
}

int Dialog::AddEntryField(std::string_view prompt, const FieldPlacement& place,
                          std::string_view mask, int length, std::uint16_t help, PString& value) {
  auto e =
      std::make_unique<EntryField>(mask, place.at.row, place.at.column, place.width, length, value);
  e->SetPrompt(prompt, place.prompt.row, place.prompt.column);
  e->SetHelp(help);
  return AddField(std::move(e));
}

// Gives nullptr for any number out of range, including -1, so callers can pass current_ without
// checking it first.
DialogField* Dialog::Field(int n) const {
  return n >= 0 && n < FieldCount() ? fields_[static_cast<std::size_t>(n)].get() : nullptr;
}

void Dialog::SetCurrentField(int n) {
  DialogField* f = Field(n);
  if (f == nullptr || !f->CanFocus()) return;
  // Read before current_ changes. Before the first run this is the field drawn as focused, which
  // may differ from current_: with buttons 0 to 2 and default 1, focusing 0 must also redraw 1
  // without the focus.
  const int old = FocusedField();
  // A field that is current but not yet entered goes on, so that its Enter still runs.
  if (old == n && entered_) return;
  if (entered_ && Field(old) != nullptr) Field(old)->Leave(*this);
  current_ = n;
  f->Enter(*this);
  // Both current_ and entered_ must be set before the redraws, because DrawField asks FocusedField
  // which look to use.
  entered_ = true;
  if (old != n) DrawField(old);
  DrawField(n);
}

int Dialog::DefaultButton() const {
  for (int i = 0; i < FieldCount(); ++i) {
    const auto* b = dynamic_cast<const PushButton*>(Field(i));
    if (b != nullptr && b->IsDefault() && !b->DisplayOnly()) return i;
  }
  return -1;
}

int Dialog::StartField() const {
  int start = current_;
  if (Field(start) == nullptr || !Field(start)->CanFocus()) {
    // The remembered field is missing or cannot take the focus, so the first one that can is used;
    // start stays -1 when there is none.
    start = -1;
    for (int i = 0; i < FieldCount() && start < 0; ++i)
      if (Field(i)->CanFocus()) start = i;
  }
  // A dialog that opens on its buttons (message boxes, questions) starts on
  // the default one, so Enter at once does what the dialog proposes.
  if (dynamic_cast<const PushButton*>(Field(start)) != nullptr && DefaultButton() >= 0)
    start = DefaultButton();
  return start;
}

int Dialog::FocusedField() const {
  return entered_ ? current_ : StartField();
}

void Dialog::DrawField(int n) {
  DialogField* f = Field(n);
  if (f != nullptr && IsShown()) f->Draw(*this, n == FocusedField());
}

void Dialog::UpdateContents() {
  const int focused = FocusedField();
  for (int i = 0; i < FieldCount(); ++i) Field(i)->Draw(*this, i == focused);
  if (drawHook_) drawHook_(*this);
}

void Dialog::MoveFocus(int step) {
  const int n = FieldCount();
  if (n == 0) return;
  // Without a current field the search starts just outside the list: forward from -1 reaches field
  // 0 first, backward from 0 reaches the last field.
  int i = current_ < 0 ? (step > 0 ? -1 : 0) : current_;
  for (int k = 0; k < n; ++k) {
    // The remainder of a negative number is negative in C++, hence the added n: with 5 fields,
    // stepping back from 0 gives -1, then 4. After n steps the search is back at its start, so it
    // ends even when no field takes the focus.
    i = ((i + step) % n + n) % n;
    if (Field(i)->CanFocus()) {
      SetCurrentField(i);
      return;
    }
  }
}

bool Dialog::HandleHotChar(char32_t folded, bool alt, bool& ended) {
  if (folded == 0) return false;
  int found = -1;
  DialogField* cur = Field(current_);
  // Without Alt the focused field's own letters win over the same letter elsewhere; with Alt the
  // first match in tab order is taken.
  if (!alt && cur != nullptr && cur->HasHotChar(folded)) found = current_;
  for (int i = 0; found < 0 && i < FieldCount(); ++i)
    if (Field(i)->CanFocus() && Field(i)->HasHotChar(folded)) found = i;
  if (found < 0) return false;
  SetCurrentField(found);
  DialogField* f = Field(found);
  const FieldResult r = f->HotChar(*this, folded);
  DrawField(found);
  f->AfterCommand(*this, LastCommand());
  ended = r == FieldResult::End;
  return true;
}

// Works as HandleHotChar does, but on single-byte letters. Process tries this one first and the
// other only when this returns false, so one key never acts twice.
bool Dialog::HandleHotKey(std::uint8_t letter, bool alt, bool& ended) {
  if (letter == 0) return false;
  int found = -1;
  DialogField* cur = Field(current_);
  if (!alt && cur != nullptr && cur->HasHotKey(letter)) found = current_;
  for (int i = 0; found < 0 && i < FieldCount(); ++i)
    if (Field(i)->CanFocus() && Field(i)->HasHotKey(letter)) found = i;
  if (found < 0) return false;
  SetCurrentField(found);
  DialogField* f = Field(found);
  const FieldResult r = f->HotKey(*this, letter);
  DrawField(found);
  f->AfterCommand(*this, LastCommand());
  ended = r == FieldResult::End;
  return true;
}

FieldResult Dialog::PressDefault() {
  const int d = DefaultButton();
  if (d < 0) return FieldResult::NotMine;
  // The cast holds because DefaultButton only returns numbers of push buttons. The focus stays
  // where it is.
  auto* b = static_cast<PushButton*>(Field(d));
  return b->Press(*this);
}

bool Dialog::HandleMouse(CommandCode command, bool& ended) {
  const int r = MouseRow, c = MouseColumn;
  const int code = HotSpotAt(r, c);
  if (command == CmdMouseSelect && code != 0) {
    // The drag is carried out here, yet the run still ends, so the caller can react to the new
    // position or size.
    if (code == SpotCode::Move || code == SpotCode::Resize) DragMove(code == SpotCode::Resize);
    if (code == SpotCode::Zoom && OwnHotSpotAt(r, c) == SpotCode::Zoom) ToggleZoom();
    ended = true;
    return true;
  }
  if (command == CmdMouseRepeat && code != 0 && code != SpotCode::Move &&
      code != SpotCode::Resize) {
    ended = true;
    return true;
  }
  if (Inner().Contains(r, c)) {
    // Screen cells become inner cells counted from 1: with the inner area's corner at column 17,
    // row 9, a press at row 10, column 22 is row 2, column 6.
    const int dr = r - Top() + 1, dc = c - Left() + 1;
    for (int i = 0; i < FieldCount(); ++i) {
      DialogField* f = Field(i);
      const bool inField = f->Contains(dr, dc);
      if (!inField && !f->PromptContains(dr, dc)) continue;
      if (!f->CanFocus()) return true;  // display only: ignored
      // Only a press may move the focus; other mouse commands over a field that is not current are
      // swallowed, so dragging across the dialog leaves the focus alone.
      if (command != CmdMouseSelect && i != current_) return true;
      SetCurrentField(i);
      // A click on the prompt alone stops at focusing the field.
      if (inField) {
        const FieldResult res = f->HandleClick(*this, command, dr, dc);
        DrawField(i);
        f->AfterCommand(*this, command);
        ended = res == FieldResult::End;
      }
      return true;
    }
    return true;  // the inner area elsewhere: nothing
  }
  if (command != CmdMouseSelect) return true;
  if (Outer().Contains(r, c) && IsFramed()) {
    ended = HasOption(WindowOption::FrameClicksEnd);
    return true;
  }
  ended = true;  // outside the window
  return true;
}

void Dialog::ShowCursor() {
  int row = 0, column = 0;
  DialogField* f = Field(current_);
  // A cursor position outside the inner area hides the cursor instead of placing it on the frame
  // or beyond.
  if (f != nullptr && f->CursorAt(row, column) && row >= 1 && row <= Height() && column >= 1 &&
      column <= Width()) {
    SetCursorPos(ScreenRow(row), ScreenColumn(column));
    CursorNormal();
  } else {
    CursorHidden();
  }
}

void Dialog::Process() {
  if (!IsInit()) return;
  // Clears running_ on every way out of Process, an exception included.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{running_};
  running_ = true;
  // Only the first run picks a starting field; later runs go on from the field the user left.
  if (!entered_) current_ = StartField();
  if (!IsShown()) DrawWindow();
  // The current field may have stopped taking the focus since the last run. Starting from -1,
  // MoveFocus tries field 0 first; if no field qualifies, current_ stays -1 and the loop runs
  // without a focused field.
  if (Field(current_) == nullptr || !Field(current_)->CanFocus()) {
    current_ = -1;
    MoveFocus(1);
  }
  if (current_ >= 0 && !entered_) {
    Field(current_)->Enter(*this);
    entered_ = true;
    DrawField(current_);
  }
  SetLastCommand(CmdNone);
  bool ended = false;
  while (!ended) {
    ShowCursor();
    const CommandCode cmd = NextCommand();
    const KeyCode key = Commands().LastKey();
    if (EndsProcess(cmd) || cmd == CmdClose) break;
    DialogField* f = Field(current_);
    if (IsMouseCommand(cmd)) {
      HandleMouse(cmd, ended);
    } else if (cmd == CmdNextField || cmd == CmdPrevField) {
      MoveFocus(cmd == CmdNextField ? 1 : -1);
    } else if (cmd == CmdHelp) {
      RequestHelp(f != nullptr ? f->Help() : HelpIndex());
    } else if (cmd == CmdNone) {
      // A key bound to no command may still be an Alt hot key. For other keys AltLetter gives 0,
      // which HandleHotKey refuses.
      if (!HandleHotKey(AltLetter(key), true, ended))
        HandleHotChar(SimpleCaseFold(AltLetter(key)), true, ended);
    } else if (cmd == CmdChar && f != nullptr && f->TakesLetters()) {
      if (!HandleHotKey(UpperChar(static_cast<std::uint8_t>(key & 0xFF)), false, ended))
        HandleHotChar(SimpleCaseFold(TypedChar()), false, ended);
    } else {
      // The field is asked first, so Enter and the arrows get their general meaning below only
      // when it answers NotMine.
      FieldResult r = f != nullptr ? f->HandleCommand(*this, cmd, key) : FieldResult::NotMine;
      if (r != FieldResult::NotMine) {
        DrawField(current_);
        f->AfterCommand(*this, cmd);
      } else if (cmd == CmdAccept) {
        r = PressDefault();
        if (r == FieldResult::NotMine) r = FieldResult::End;  // no default button: CmdAccept
      } else if (cmd == CmdLineUp || cmd == CmdLeft) {
        MoveFocus(-1);
      } else if (cmd == CmdLineDown || cmd == CmdRight) {
        MoveFocus(1);
      }
      ended = r == FieldResult::End;
    }
    // Checked only while the run goes on, so an error does not replace a command that has already
    // ended it.
    if (!ended && LastError() != 0) {
      SetLastCommand(CmdError);
      break;
    }
  }
  // Each field is told of the end, focused or not, and the current one is redrawn afterwards to
  // show what RunEnded may have changed.
  for (int i = 0; i < FieldCount(); ++i) Field(i)->RunEnded(*this);
  if (Field(current_) != nullptr) DrawField(current_);
  EndProcess();
}

bool CreateDialog(Dialog& dlg, const Rect& inner, const ColorSet& colours, std::uint32_t options,
                  const ButtonColorSet& buttonColours) {
  return dlg.Init(inner, colours, options, buttonColours);
}
