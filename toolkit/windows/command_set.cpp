// Command sets: keys -> commands through a key table (rules in command_set.h).
#include "toolkit/windows/command_set.h"

#include "toolkit/terminal/mouse.h"

namespace {

// Judges a single byte, so Translate passes only the low byte of a key; 0x7F is the one value from
// 0x20 up that is refused.
bool Printable(std::uint8_t ch) {
  return ch >= 0x20 && ch != 0x7F;
}

}  // namespace

// Looks up the waiting key, if there is one, together with the new key. A full match gives its
// command, a prefix is kept for the next call, and an unmatched single key is sorted into CmdChar
// or CmdNone. Without a table it returns at once with done true.
CommandCode CommandSet::Translate(KeyCode key, bool& done) {
  done = true;
  if (!Valid()) return CmdNone;
  State& s = *state_;
  std::uint8_t bytes[4];
  int n = 0;
  // The waiting key's bytes go first, so Ctrl-K followed by Ctrl-B is looked up as one sequence.
  if (s.hasPending) n = KeyBytes(s.pending, bytes);
  n += KeyBytes(key, bytes + n);
  std::uint8_t command = 0;
  const KeyTable::Match m =
      s.table->Lookup(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(n)), command);
  if (s.hasPending) {
    // Cleared before the match is judged, so a pair ends the sequence whatever the result and the
    // next key starts afresh.
    s.hasPending = false;
    if (m == KeyTable::Match::Full) {
      s.lastKey = key;
      return command;
    }
    s.lastKey = 0;  // an unmatched pair gives nothing
    return CmdNone;
  }
  switch (m) {
    case KeyTable::Match::Full:
      s.lastKey = key;
      return command;
    case KeyTable::Match::Prefix:
      s.pending = key;
      s.hasPending = true;
      // lastKey is left as it was, since no command has resulted yet.
      done = false;
      return CmdNone;
    case KeyTable::Match::None:
      break;
  }
  // Stored before the key is sorted, so LastKey also holds a key that gives CmdNone.
  s.lastKey = key;
  if (key == TypedCharKey) return CmdChar;
  return Printable(static_cast<std::uint8_t>(key & 0xFF)) ? CmdChar : CmdNone;
}

// A stuffed command is taken before any key is read, and a waiting first key stays waiting.
// Without a table the call returns CmdNone without reading, and a stuffed command is kept.
CommandCode CommandSet::NextCommand() {
  if (!Valid()) return CmdNone;
  if (state_->hasCommand) {
    state_->hasCommand = false;
    state_->lastKey = 0;
    return state_->command;
  }
  for (;;) {
    bool done = false;
    const CommandCode c = Translate(NextKey(), done);
    if (done) return c;
  }
}

void CommandSet::ResetSequence() {
  if (state_) state_->hasPending = false;
}

void CommandSet::StuffCommand(CommandCode command) {
  // An empty handle gets its own state here. It still has no table, so Valid() stays false, and
  // copies taken earlier do not share the new state.
  if (!state_) state_ = std::make_shared<State>();
  state_->command = command;
  state_->hasCommand = true;
}

void CommandSet::StuffReply(std::string_view reply) {
  if (!state_) state_ = std::make_shared<State>();
  state_->reply = Cut(reply, 255);
  state_->hasReply = true;
}

PString CommandSet::TakeStuffedReply() {
  if (!state_ || !state_->hasReply) return {};
  // Only the flag marks a reply as present; the moved-from string is not read again until
  // StuffReply fills it.
  state_->hasReply = false;
  return std::move(state_->reply);
}

void CommandSet::SetPointerShapes(std::uint16_t normal, std::uint16_t move, std::uint16_t resize) {
  if (!state_) state_ = std::make_shared<State>();
  state_->pointers[0] = normal;
  state_->pointers[1] = move;
  state_->pointers[2] = resize;
}

std::uint16_t CommandSet::PointerShape(PointerKind kind) const {
  static constexpr std::uint16_t DefaultShapes[3] = {DefaultNormalPointer, DefaultMovePointer,
                                                     DefaultResizePointer};
  const int i = static_cast<int>(kind);
  return state_ ? state_->pointers[i] : DefaultShapes[i];
}

void CommandSet::ShowPointer(PointerKind kind) const {
  // The text-mode pointer: the screen mask clears the cell, the cursor mask
  // sets character and attribute.
  SetMousePointer(0x0000, PointerShape(kind));
}

void CommandSet::SetOptions(std::uint16_t options) {
  if (!state_) state_ = std::make_shared<State>();
  state_->options = options;
}

bool CreateCommandSet(KeyTable& table, std::size_t room, CommandSet& set) {
  // A new state is made rather than the old one reset, so earlier copies of the handle keep the
  // previous state.
  set.state_ = std::make_shared<CommandSet::State>();
  set.state_->table = &table;
  set.state_->room = room;
  table.EnsureCapacity(room);
  bool ok = true;
  if (MousePresent) {
    // Bind stands before "&& ok" so that the second binding is still tried when the first fails.
    ok = table.Bind(CmdMouseEvent, 1, MouseEventKey) && ok;
    ok = table.Bind(CmdMouseRepeat, 1, MouseRepeatKey) && ok;
  }
  return ok;
}

bool BindKey(CommandSet& set, CommandCode command, int keyCount, KeyCode key1, KeyCode key2) {
  return set.Valid() && set.Table()->Bind(command, keyCount, key1, key2);
}
