// The terminal host layer: the one place that speaks to the terminal device.
//
// A Terminal carries bytes both ways and knows its size and its colours. The
// real one puts the terminal into raw mode (termios), switches to the
// alternate screen, hides the cursor and turns on mouse reporting; it gives
// all of that back on every way out (normal end, exception, every signal
// whose default action ends the process), gives it back during a stop and
// takes it again once the program is in the foreground. The virtual one
// records what is written, for tests.
// When nothing is installed, a null terminal of 25 x 80 swallows output and
// has no input. Test terminals are in toolkit/host/testing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ColorDepth : std::uint8_t { Mono, Ansi16, Xterm256, True24 };

struct TermSize {
  int rows = 25;
  int columns = 80;
};

// Results of Terminal::Read besides a positive byte count.
inline constexpr int ReadTimeout = 0;
inline constexpr int ReadClosed = -1;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Puts the terminal into the programs' mode; false when it cannot.
  virtual bool Start() = 0;
  // Gives the terminal back as it was (no-op when not started).
  virtual void Stop() = 0;
  // Between Start and Stop, also while a stop has the terminal away.
  virtual bool Started() const = 0;
  virtual void Write(std::string_view bytes) = 0;
  // Waits at most timeoutMs (< 0: forever) for input; returns the byte count,
  // ReadTimeout, or ReadClosed when there is no more input.
  virtual int Read(char* buffer, int capacity, int timeoutMs) = 0;
  // Throws away input typed ahead.
  virtual void DropInput() {}
  virtual TermSize Size() = 0;
  // True once after the terminal's size changed.
  virtual bool TakeResize() = 0;
  virtual ColorDepth Colors() const = 0;
  // The input has ended for good (the terminal went away without a hang-up
  // signal): gives the terminal back and ends the program as a hang-up would.
  [[noreturn]] virtual void Closed();
};

// The terminal in use (never null).
Terminal& CurrentTerminal();
// Installs a terminal (nullptr: the null terminal again). Not owned.
void InstallTerminal(Terminal* terminal);
// True while a terminal other than the null one is installed.
bool TerminalInstalled();

// Colour capability from the environment's values (null = unset): 24-bit when
// COLORTERM is truecolor or 24bit, else 256 when TERM contains 256color, else
// 16; monochrome when NO_COLOR is set and not empty or TERM is dumb.
ColorDepth ColorDepthFrom(const char* colorTerm, const char* term, const char* noColor);
ColorDepth ColorDepthFromEnvironment();

// The process's own terminal: the screen on standard output, the keys from
// standard input or, where that is not a terminal, from /dev/tty. After a stop,
// Read takes the terminal back once the program is in the foreground (until
// then it returns ReadTimeout, output is dropped and no resize is reported);
// TakeResize then asks for the whole screen to be repainted.
class RealTerminal : public Terminal {
 public:
  RealTerminal();
  ~RealTerminal() override;
  RealTerminal(const RealTerminal&) = delete;
  RealTerminal& operator=(const RealTerminal&) = delete;
  // Standard output is a terminal, and standard input or /dev/tty is one.
  static bool Available();
  bool Start() override;
  void Stop() override;
  bool Started() const override;
  void Write(std::string_view bytes) override;
  int Read(char* buffer, int capacity, int timeoutMs) override;
  void DropInput() override;
  TermSize Size() override;
  bool TakeResize() override;
  ColorDepth Colors() const override { return colors_; }

 private:
  ColorDepth colors_;
};

// The bytes sent on entry and on the way out (for tests and the e2e checks).
std::string_view TerminalEnterBytes();
std::string_view TerminalLeaveBytes();
