// Command sets: the command source of a window. A set reads keys with
// NextKey and turns them into commands through a key table (key_table.h).
//
// - A key sequence bound in the table gives its command. The first key of a
//   two-key sequence (Ctrl-K of Ctrl-K Ctrl-B) waits for the second; a pair
//   that matches no entry gives CmdNone and both keys are dropped.
// - An unbound key with a printable character (0x20..0xFF, CP437 bytes from
//   0x80 included) gives CmdChar; LastChar() holds the character. So does
//   TypedCharKey, a character CP437 lacks (TypedChar, keyboard.h, holds it).
// - Any other unbound key (control characters, extended keys such as Alt-H
//   or F5) gives CmdNone; LastKey() holds the key, so that a dialog can still
//   find an Alt hot key in it.
// - A stuffed command comes before any key.
//
// A CommandSet is a handle: copies share one set (as windows and the program
// share the set attached to a window). The table is not owned: it is module
// data of the program and outlives every set built on it.
//
// With a mouse, CreateCommandSet binds $E800 -> CmdMouseEvent and
// $E700 -> CmdMouseRepeat in the table. Each set keeps three pointer shapes
// (normal, while moving a window, while resizing one; the terminal draws its
// own pointer, so the shapes are recorded and handed to SetMousePointer only)
// and an option word (2: software mouse cursor shapes in use), which the
// toolkit only records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "toolkit/host/pstring.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/windows/commands.h"
#include "toolkit/windows/key_table.h"

inline constexpr std::uint16_t DefaultNormalPointer = 0x7004;
inline constexpr std::uint16_t DefaultMovePointer = 0x7012;
inline constexpr std::uint16_t DefaultResizePointer = 0x701D;

enum class PointerKind : std::uint8_t { Normal, Move, Resize };

class CommandSet {
 public:
  CommandSet() = default;  // no table yet: Valid() is false

  bool Valid() const { return state_ != nullptr && state_->table != nullptr; }
  KeyTable* Table() const { return state_ ? state_->table : nullptr; }
  std::size_t Room() const { return state_ ? state_->room : 0; }

  // Reads keys until a command results (see above). CmdNone is a result too:
  // callers that want a real command loop on.
  CommandCode NextCommand();
  // Translates one key without reading (the waiting first key of a two-key
  // sequence is kept between calls); `done` is false while a sequence waits.
  CommandCode Translate(KeyCode key, bool& done);
  // The key (the last of a sequence) that gave the last command; 0 after an
  // unmatched pair.
  KeyCode LastKey() const { return state_ ? state_->lastKey : 0; }
  std::uint8_t LastChar() const { return static_cast<std::uint8_t>(LastKey() & 0xFF); }
  // Forgets a waiting first key.
  void ResetSequence();

  // The stuffed command: the next NextCommand gives it without reading a
  // key, so that a program can start a window's work as if a key had asked
  // for it (LastKey is 0 then). A later one replaces one not yet given.
  void StuffCommand(CommandCode command);
  bool HasStuffedCommand() const { return state_ && state_->hasCommand; }

  // The stuffed reply: a string held for the next prompt, which takes it
  // instead of asking.
  void StuffReply(std::string_view reply);
  bool HasStuffedReply() const { return state_ && state_->hasReply; }
  // The reply, and the set holds none afterwards.
  PString TakeStuffedReply();

  void SetPointerShapes(std::uint16_t normal, std::uint16_t move, std::uint16_t resize);
  std::uint16_t PointerShape(PointerKind kind) const;
  // Hands a shape to the mouse services (SetMousePointer).
  void ShowPointer(PointerKind kind) const;
  void SetOptions(std::uint16_t options);
  std::uint16_t Options() const { return state_ ? state_->options : 0; }

  bool operator==(const CommandSet& other) const { return state_ == other.state_; }

 private:
  friend bool CreateCommandSet(KeyTable& table, std::size_t room, CommandSet& set);
  struct State {
    KeyTable* table = nullptr;
    std::size_t room = 0;
    KeyCode pending = 0;
    bool hasPending = false;
    KeyCode lastKey = 0;
    PString reply;
    bool hasReply = false;
    CommandCode command = CmdNone;
    bool hasCommand = false;
    std::uint16_t pointers[3] = {DefaultNormalPointer, DefaultMovePointer, DefaultResizePointer};
    std::uint16_t options = 0;
  };
  std::shared_ptr<State> state_;
};

// Builds a fresh set over the table (the set given is replaced). room: the
// size in bytes the table must have; a smaller table is enlarged to it, a
// larger one keeps its size. With a mouse, binds $E800 and $E700 (see above).
// False when the mouse bindings do not fit; the set is still usable then.
bool CreateCommandSet(KeyTable& table, std::size_t room, CommandSet& set);
// BindKey (set, command, keyCount, key1, key2): replaces the command of an
// identical sequence, else appends; false when it does not fit or the set
// has no table.
bool BindKey(CommandSet& set, CommandCode command, int keyCount, KeyCode key1, KeyCode key2 = 0);
// AttachCommandSet (set, window) is declared in command_window.h.
