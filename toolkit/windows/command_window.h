// The command window: a window with a command source (a command set, read
// through NextCommand), a set of exit commands, a help index and the error
// report. Dialogs (dialog.h) derive from it, and so may the windows of the
// layers above.
//
// Construction. A CommandWindow starts empty; Init creates it (false when
// the window cannot be created, see Window::Init). A derived class calls
// CommandWindow::Init first and then sets up its own parts; when those fail
// it calls Destroy and reports failure itself. Destroy, UpdateContents and
// Process are virtual; a derived Destroy frees its own parts first and calls
// CommandWindow::Destroy last, and the derived destructor calls its own
// Destroy (the base destructor cannot reach an override).
//
// Error report. ReportError (code, message): the last error := code. A code
// that is a multiple of 10000 is stored without more ado and stays set. Any
// other code goes to the window's error procedure (error-source code, the
// last error by reference, message); then a last error from 10000 up to,
// not including, 40000 (a warning) is cleared, any other value (fatal) stays
// set and ends Process with CmdError. Without an installed procedure the
// toolkit's default procedure sounds the error beep.
//
// Process (the default command loop): draws the window, then reads commands
// until one ends it: CmdQuit, CmdError, codes from 200 up, codes in
// ExitCommands, a mouse command on the window that ClassifyMouse does not
// handle itself (hot spots with codes from 6, the inner area, outside the
// window; plain frame parts with option FrameClicksEnd), or a fatal error.
// CmdHelp calls RequestHelp with the window's help index. The ending command
// stays in LastCommand.
//
// ClassifyMouse (kind, subCode, value) for the pointer position
// (MouseRow, MouseColumn):
//   kind 0    the frame; subCode 0..7 the part in frame-character order
//             (top-left, bottom-left, top-right, bottom-right corners, top,
//             bottom, left, right lines), 8 a header's text, 9 a hot spot
//             with a code below 6 (value = the code)
//   kind 1, 2 the vertical bar's up / down arrow
//   kind 3, 4 the horizontal bar's left / right arrow
//   kind 5    a bar between its arrows; subCode 6 vertical background,
//             7 vertical slider, 8 horizontal background, 9 horizontal slider;
//             value = SliderValue for the position
//   kind c    a hot spot with code c >= 6 (move 7, resize 8, close 10, ...)
//   kind 254  the inner area, kind 255 outside the window
// The result is true when the toolkit handled the mouse action itself: a
// press (CmdMouseSelect) on the move or resize spot drags the window until
// the button is released (kind 7 or 8 is still given).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>

#include "toolkit/host/pstring.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/commands.h"
#include "toolkit/windows/window.h"

// (error-source code, the error code by reference, message)
using ErrorProcedure = std::function<void(int sourceCode, int& code, const PString& message)>;

// The toolkit's help request: a program may install what F1 does in a
// command loop; without one a help request does nothing.
using HelpProcedure = std::function<void(std::uint16_t helpIndex)>;
void SetHelpProcedure(HelpProcedure procedure);

namespace MouseKind {
inline constexpr int Frame = 0;
inline constexpr int UpArrow = 1;
inline constexpr int DownArrow = 2;
inline constexpr int LeftArrow = 3;
inline constexpr int RightArrow = 4;
inline constexpr int Bar = 5;
inline constexpr int Inside = 254;
inline constexpr int Outside = 255;
}  // namespace MouseKind
namespace BarPart {
inline constexpr int VerticalTrack = 6;
inline constexpr int VerticalSlider = 7;
inline constexpr int HorizontalTrack = 8;
inline constexpr int HorizontalSlider = 9;
}  // namespace BarPart

class CommandWindow : public Window {
 public:
  CommandWindow();
  ~CommandWindow() override;

  bool Init(const Rect& inner, const ColorSet& colours, std::uint32_t options,
            const CommandSet& source, int errorSource);
  void Destroy() override;

  // The command source.
  CommandSet& Commands() { return commands_; }
  void SetCommands(const CommandSet& set) { commands_ = set; }
  // Reads one command into the current command (CmdNone when the source has
  // no table).
  CommandCode NextCommand();
  CommandCode LastCommand() const { return command_; }
  void SetLastCommand(CommandCode command) { command_ = command; }
  std::bitset<256>& ExitCommands() { return exitCommands_; }
  const std::bitset<256>& ExitCommands() const { return exitCommands_; }
  bool EndsProcess(CommandCode command) const;

  std::uint16_t HelpIndex() const { return helpIndex_; }
  void SetHelpIndex(std::uint16_t index) { helpIndex_ = index; }
  void RequestHelp(std::uint16_t index);

  // The command source's stuffed reply.
  bool HasStuffedReply() const { return commands_.HasStuffedReply(); }
  PString TakeStuffedReply() { return commands_.TakeStuffedReply(); }
  void StuffReply(std::string_view reply) { commands_.StuffReply(reply); }
  // The command source's stuffed command: the next NextCommand gives it.
  void StuffCommand(CommandCode command) { commands_.StuffCommand(command); }
  bool HasStuffedCommand() const { return commands_.HasStuffedCommand(); }

  void SetErrorProcedure(ErrorProcedure procedure) { errorProc_ = std::move(procedure); }
  void ReportError(int code, std::string_view message);
  int LastError() const { return lastError_; }
  void ClearErrors() { lastError_ = 0; }
  int ErrorSource() const { return errorSource_; }

  virtual void Process();
  bool ClassifyMouse(int& kind, int& subCode, std::int64_t& value);
  // The value of the vertical bar for the mouse row, or of the horizontal
  // bar for the mouse column.
  std::int64_t SliderValue(bool vertical) const;

 protected:
  // The end of a command loop: hides the cursor.
  void EndProcess();

 private:
  CommandSet commands_;
  CommandCode command_ = CmdNone;
  std::bitset<256> exitCommands_;
  std::uint16_t helpIndex_ = 0;
  int errorSource_ = 0;
  int lastError_ = 0;
  ErrorProcedure errorProc_;
};

// AttachCommandSet (set, window): the window reads its commands from the set.
void AttachCommandSet(CommandSet& set, CommandWindow& window);
inline CommandCode LastCommand(const CommandWindow& w) {
  return w.LastCommand();
}
