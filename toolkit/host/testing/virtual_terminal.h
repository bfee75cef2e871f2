// A terminal for tests, and what a test's program meets when it waits for
// input the test never gave.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "toolkit/host/terminal.h"

// A program waited for input that the test never gave: thrown by the virtual
// terminal when its input is used up, and by the virtual screen when its
// script is, so that a test can never hang.
struct VirtualInputExhausted : std::exception {
  const char* what() const noexcept override { return "virtual input exhausted"; }
};

// A terminal for tests: records output, has a settable size and colours, and
// input bytes given to it beforehand.
class VirtualTerminal : public Terminal {
 public:
  VirtualTerminal(int rows, int columns, ColorDepth colors);
  bool Start() override;
  void Stop() override;
  bool Started() const override { return started_; }
  void Write(std::string_view bytes) override { output_.append(bytes); }
  int Read(char* buffer, int capacity, int timeoutMs) override;
  void DropInput() override { input_.clear(); }
  TermSize Size() override { return size_; }
  bool TakeResize() override;
  ColorDepth Colors() const override { return colors_; }
  // The input given beforehand is used up: throws VirtualInputExhausted.
  [[noreturn]] void Closed() override;

  // Tests: input for Read, a new size (flags a resize), the output so far.
  void AddInput(std::string_view bytes) { input_.append(bytes); }
  void Resize(int rows, int columns);
  const std::string& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }
  int StartCount() const { return starts_; }
  int StopCount() const { return stops_; }

 private:
  TermSize size_;
  ColorDepth colors_;
  bool started_ = false;
  bool resized_ = false;
  int starts_ = 0;
  int stops_ = 0;
  std::string input_;
  std::string output_;
};
