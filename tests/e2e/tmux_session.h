// End-to-end harness: a built program in a detached tmux session.
//
//   TmuxSession s(ProgramPath("view/view") + " file.txt");   // 80 x 25
//   ASSERT_TRUE(s.WaitFor("VIEW"));
//   s.Keys({"Down", "C-k", "M-h"});
//   s.Click(5, 10);                       // SGR report at screen row 5, column 10
//   std::string screen = s.Screen();      // text; ScreenWithAttributes() with SGR
//   int code = -1; ASSERT_TRUE(s.WaitExit(code));
//
// Each session has its own tmux server (socket), killed on destruction. The
// program runs under `sh -c` which writes its exit status and `stty -a` to
// files in the session's temporary directory after it ends; the pane stays
// (remain-on-exit) so the screen can be read afterwards. Waiting polls the
// pane until a deadline; tests skip themselves (GTEST_SKIP) when tmux is
// missing.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "toolkit/host/testing/temp_dir.h"

class TmuxSession {
 public:
  static bool Available();

  // command: a shell command line. env: extra "NAME=value ..." words.
  explicit TmuxSession(const std::string& command, int columns = 80, int rows = 25,
                       const std::string& env = "");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }

  // tmux key names ("Tab", "Enter", "Escape", "F1", "C-k", "M-h", "Down").
  void Keys(std::initializer_list<std::string_view> names);
  void Text(std::string_view literal);  // send-keys -l
  void Bytes(std::string_view raw);     // send-keys -H, byte for byte
  // first, then pauseMs of nothing, then second, as a slow link delivers a
  // split key; one tmux command whose run-shell holds the queue for the
  // pause, so it is not stretched by starting a second client.
  void SplitBytes(std::string_view first, int pauseMs, std::string_view second);
  // Mouse reports (SGR) at terminal coordinates, 1-based; button 0 left,
  // 1 middle, 2 right.
  void Click(int row, int column, int button = 0);
  void Press(int row, int column, int button = 0);
  void Release(int row, int column, int button = 0);
  // The terminal takes a new size (the program gets SIGWINCH).
  void Resize(int columns, int rows);

  // Polls the screen (and the pane's history) until text appears; false at
  // the deadline.
  bool WaitFor(std::string_view text, int timeoutMs = 5000);
  // Polls the visible screen only, until it holds the text (WaitScreen) or
  // no longer holds it (WaitScreenWithout); false at the deadline.
  bool WaitScreen(std::string_view text, int timeoutMs = 5000);
  bool WaitScreenWithout(std::string_view text, int timeoutMs = 5000);
  // The visible screen; AllText with the pane's history (where tmux moves
  // the normal screen when the program has ended).
  std::string Screen();
  std::string AllText();
  std::string ScreenWithAttributes();
  std::string AllTextWithAttributes();
  // Until the program ended; code is its exit status (128 + n for signal n).
  bool WaitExit(int& code, int timeoutMs = 5000);
  // The output of `stty -a` on the pane's terminal after the program ended.
  std::string SttyAfterExit();
  // 1 while the pane shows the alternate screen, 0 when not, -1 on error.
  int AlternateScreen();
  // 1 while the program has any mouse reporting on, 0 when not, -1 on error.
  int MouseReporting();
  // The program's process id (from the pid file the wrapper writes).
  int ProgramPid(int timeoutMs = 5000);

 private:
  std::string Tmux(const std::string& args);
  std::string socket_;
  TempDir dir_;  // the wrapper's files: pid, exit status, stty
  bool started_ = false;
};

// Path of a built program: SUITE_BUILD_DIR (set by CTest) joined with rel.
std::string ProgramPath(const std::string& rel);
// Quotes a word for sh.
std::string ShellQuote(std::string_view word);
