// Test support: the toolkit on a virtual terminal.
//
// A VirtualScreen installs a virtual terminal of rows x 80 (colour or
// monochrome), the virtual clock and a script of input. Keys, bytes and mouse
// actions given to it are delivered one at a time whenever the program waits
// for input, in the order given, as a user would type them. When a program
// waits and the script is empty, the idle hook runs; if it adds nothing,
// the wait throws VirtualInputExhausted, so a test never hangs.
//
//   VirtualScreen vs;
//   vs.Keys({KeyDown, KeyEnter});
//   RunTheDialog();
//   EXPECT_EQ(vs.Row(3).substr(10, 5), "hello");
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/host/testing/virtual_terminal.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/scripted_input.h"

class VirtualScreen {
 public:
  // Buttons of Click, Press, Release and Drag.
  static constexpr int Left = 0, Right = 1, Middle = 2;

  explicit VirtualScreen(int rows = 25, bool colour = true);
  // depth: the terminal's colours (Mono for a monochrome screen).
  VirtualScreen(int rows, int columns, ColorDepth depth);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // Input, delivered in this order while the program waits.
  void Key(KeyCode k);
  void Keys(std::initializer_list<KeyCode> ks);
  void Type(std::string_view text);            // plain characters as key codes
  void Bytes(std::string_view terminalBytes);  // one read, through the decoder
  void Click(int row, int col, int button = Left);
  void Press(int row, int col, int button = Left);
  void Release(int row, int col, int button = Left);
  void Move(int row, int col);  // a motion (with whatever button is held)
  // Press at from, motion one cell at a time to to, release there.
  void Drag(int fromRow, int fromCol, int toRow, int toCol, int button = Left);
  void Wheel(int row, int col, bool up);
  // Time passing (virtual clock) while the program waits: a held button
  // repeats meanwhile.
  void Hold(int ms);
  // Runs f when the script is reached (e.g. to check the screen mid-dialog).
  void Call(std::function<void()> f);
  // Called when a wait finds the script empty.
  void OnIdle(std::function<void()> f);
  bool ScriptEmpty() const { return script_.Empty(); }

  // Screen memory (rows and columns from 1).
  std::string Row(int row) const;  // 80 CP437 characters
  std::string RowUtf8(int row) const;
  std::uint8_t Attr(int row, int col) const;
  std::uint8_t Char(int row, int col) const;

  // The terminal: bytes the presenter sent, resizing.
  const std::string& Output() const { return terminal_->Output(); }
  void ClearOutput() { terminal_->ClearOutput(); }
  VirtualTerminal& Terminal() { return *terminal_; }
  void ResizeTerminal(int rows, int columns) { terminal_->Resize(rows, columns); }

 private:
  class Script : public InputScript {
   public:
    struct Step {
      enum class Kind : std::uint8_t { Key, Bytes, Mouse, Wait, Call } kind;
      KeyCode key = 0;
      std::string bytes;
      MouseReport mouse;
      std::int64_t ms = 0;
      std::function<void()> call;
    };
    bool Deliver(std::int64_t deadlineMs) override;
    [[noreturn]] void Exhausted() override { throw VirtualInputExhausted(); }
    void Add(Step step) { steps_.push_back(std::move(step)); }
    bool Empty() const { return steps_.empty(); }
    std::function<void()> idle;

   private:
    std::deque<Step> steps_;
  };

  void AddMouse(MouseReport::Action action, int row, int col, int button);

  std::unique_ptr<VirtualTerminal> terminal_;
  Script script_;
  ScriptedInput input_{script_};
};
