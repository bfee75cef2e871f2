#include "toolkit/host/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

TEST(Terminal, ColourDepthFromTheEnvironment) {
  struct Case {
    const char *colorTerm, *term, *noColor;
    ColorDepth want;
  };
  const Case cases[] = {
      {"truecolor", "xterm-256color", nullptr, ColorDepth::True24},
      {"24bit", "xterm", nullptr, ColorDepth::True24},
      {nullptr, "xterm-256color", nullptr, ColorDepth::Xterm256},
      {nullptr, "tmux-256color", "", ColorDepth::Xterm256},  // empty NO_COLOR does not count
      {nullptr, "xterm", nullptr, ColorDepth::Ansi16},
      {nullptr, nullptr, nullptr, ColorDepth::Ansi16},
      {"truecolor", "xterm", "1", ColorDepth::Mono},
      {nullptr, "dumb", nullptr, ColorDepth::Mono},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorDepthFrom(c.colorTerm, c.term, c.noColor), c.want)
        << (c.colorTerm ? c.colorTerm : "-") << " " << (c.term ? c.term : "-");
  }
}

TEST(Terminal, VirtualTerminalRecordsEntryAndExit) {
  VirtualTerminal t(25, 80, ColorDepth::Ansi16);
  InstallTerminal(&t);
  EXPECT_EQ(&CurrentTerminal(), &t);
  t.Start();
  t.Start();
  t.Write("x");
  t.Stop();
  t.Stop();
  EXPECT_EQ(t.StartCount(), 1);
  EXPECT_EQ(t.StopCount(), 1);
  EXPECT_EQ(t.Output(),
            std::string(TerminalEnterBytes()) + "x" + std::string(TerminalLeaveBytes()));
  t.Resize(30, 100);
  EXPECT_TRUE(t.TakeResize());
  EXPECT_FALSE(t.TakeResize());
  EXPECT_EQ(t.Size().columns, 100);
  InstallTerminal(nullptr);
  EXPECT_FALSE(TerminalInstalled());
}

// Runs body in a child on a fresh pseudo-terminal; gives back everything the
// child wrote, its wait status and the terminal's modes after it ended.
struct ChildRun {
  std::string output;
  int status = 0;
  struct termios modes {};
};

ChildRun RunOnPty(const std::function<void()>& body) {
  ChildRun run;
  int master = -1;
  struct winsize ws {};
  ws.ws_row = 24;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    body();
    std::_Exit(0);
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EIO once the child's side is closed
  }
  waitpid(pid, &run.status, 0);
  tcgetattr(master, &run.modes);
  close(master);
  return run;
}

void ExpectGivenBack(const ChildRun& run) {
  EXPECT_NE(run.output.find(std::string(TerminalEnterBytes())), std::string::npos);
  std::string leave(TerminalLeaveBytes());
  ASSERT_GE(run.output.size(), leave.size());
  EXPECT_NE(run.output.rfind(leave), std::string::npos);
  EXPECT_TRUE(run.modes.c_lflag & ICANON);
  EXPECT_TRUE(run.modes.c_lflag & ECHO);
  EXPECT_TRUE(run.modes.c_lflag & ISIG);
  EXPECT_TRUE(run.modes.c_oflag & OPOST);
}

TEST(RealTerminal, RawModeAsTheProgramsNeedIt) {
  ChildRun run = RunOnPty([] {
    RealTerminal t;
    if (!t.Start()) std::_Exit(2);
    struct termios m;
    tcgetattr(STDIN_FILENO, &m);
    bool raw = !(m.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(m.c_iflag & (IXON | ICRNL)) &&
               !(m.c_oflag & OPOST) && m.c_cc[VMIN] == 1;
    TermSize size = t.Size();
    t.Stop();
    std::_Exit(raw && size.rows == 24 && size.columns == 80 ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ExpectGivenBack(run);
}

TEST(RealTerminal, GivenBackOnEveryWayOut) {
  struct Way {
    const char* name;
    std::function<void()> end;
    int signal;  // 0: a normal exit
  };
  const Way ways[] = {
      {"exit", [] { std::exit(0); }, 0},
      {"SIGTERM", [] { raise(SIGTERM); }, SIGTERM},
      {"SIGHUP", [] { raise(SIGHUP); }, SIGHUP},
      {"SIGINT", [] { raise(SIGINT); }, SIGINT},
      {"SIGSEGV", [] { raise(SIGSEGV); }, SIGSEGV},
      {"SIGFPE", [] { raise(SIGFPE); }, SIGFPE},
      {"abort", [] { std::abort(); }, SIGABRT},
      // Uncaught in a thread, so nothing of the test runner catches it.
      {"exception", [] { std::thread([] { throw std::runtime_error("escaped"); }).join(); },
       SIGABRT},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ChildRun run = RunOnPty([&way] {
      static RealTerminal t;  // not destroyed on the way out
      if (!t.Start()) std::_Exit(2);
      t.Write("drawn");
      way.end();
      std::_Exit(4);
    });
    if (way.signal) {
      ASSERT_TRUE(WIFSIGNALED(run.status));
      EXPECT_EQ(WTERMSIG(run.status), way.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(run.status));
      EXPECT_EQ(WEXITSTATUS(run.status), 0);
    }
    ExpectGivenBack(run);
  }
}

TEST(RealTerminal, ReadsWithATimeout) {
  ChildRun run = RunOnPty([] {
    RealTerminal t;
    t.Start();
    char b[8];
    int n = t.Read(b, sizeof b, 0);
    t.Stop();
    std::_Exit(n == kReadTimeout ? 0 : 5);
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

}  // namespace
