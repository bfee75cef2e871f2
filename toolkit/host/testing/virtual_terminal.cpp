// A terminal for tests (see virtual_terminal.h).
#include "toolkit/host/testing/virtual_terminal.h"

#include <algorithm>
#include <cstring>

VirtualTerminal::VirtualTerminal(int rows, int columns, ColorDepth colors)
    : size_{rows, columns}, colors_(colors) {}

// Only a change of state emits bytes and counts, so a repeated call leaves the output and
// StartCount alone.
bool VirtualTerminal::Start() {
  if (!started_) {
    started_ = true;
    ++starts_;
    output_.append(TerminalEnterBytes());
  }
  return true;
}

void VirtualTerminal::Stop() {
  if (started_) {
    started_ = false;
    ++stops_;
    output_.append(TerminalLeaveBytes());
  }
}

// Ignores the timeout: with no input left it reports ReadClosed at once instead of waiting.
int VirtualTerminal::Read(char* buffer, int capacity, int) {
  if (input_.empty()) return ReadClosed;
  // With "abcde" queued and a capacity of 3, "abc" goes out and "de" stays for the next call.
  int n =
      static_cast<int>(std::min<std::size_t>(input_.size(), static_cast<std::size_t>(capacity)));
  std::memcpy(buffer, input_.data(), static_cast<std::size_t>(n));
  input_.erase(0, static_cast<std::size_t>(n));
  return n;
}

// Asking clears the flag, so several resizes in between are reported once.
bool VirtualTerminal::TakeResize() {
  bool r = resized_;
  resized_ = false;
  return r;
}

void VirtualTerminal::Resize(int rows, int columns) {
  size_ = {rows, columns};
  resized_ = true;
}

void VirtualTerminal::Closed() {
  throw VirtualInputExhausted();
}
