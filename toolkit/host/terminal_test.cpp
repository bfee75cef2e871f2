#include "toolkit/host/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/host/dos_file.h"
#include "toolkit/host/testing/pty_console.h"
#include "toolkit/host/testing/virtual_terminal.h"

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

// Every signal whose default action ends the process.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGSTKFLT,
                              SIGXCPU, SIGIO,   SIGPWR,  SIGSYS,  SIGVTALRM, SIGPROF};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

TEST(RealTerminal, GivenBackOnEverySignalThatEnds) {
  for (int sig : EndingSignals()) {
    SCOPED_TRACE(sig);
    ChildRun run = RunOnPty([sig] {
      rlimit noCore{};
      setrlimit(RLIMIT_CORE, &noCore);
      static RealTerminal t;
      if (!t.Start()) std::_Exit(2);
      t.Write("drawn");
      kill(getpid(), sig);
      std::_Exit(4);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), sig);
    ExpectGivenBack(run);
  }
}

// Under nohup, or in the background of a shell without job control, the
// signal stays ignored: the program goes on and ends normally.
TEST(RealTerminal, SignalsIgnoredAtTheStartStayIgnored) {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGTSTP}) {
    SCOPED_TRACE(sig);
    ChildRun run = RunOnPty([sig] {
      signal(sig, SIG_IGN);
      static RealTerminal t;
      if (!t.Start()) std::_Exit(2);
      kill(getpid(), sig);
      const bool raw = t.Started();
      t.Stop();
      std::_Exit(raw ? 0 : 3);
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    ExpectGivenBack(run);
  }
}

// A write past the file-size limit fails as a write fault; what was written
// before stays, and the program goes on.
TEST(RealTerminal, AWritePastTheFileSizeLimitFails) {
  char dir[] = "/tmp/terminal-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/out";
  ChildRun run = RunOnPty([&path] {
    static RealTerminal t;
    if (!t.Start()) std::_Exit(2);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    DosFile out;
    if (out.Create(path) != DosOk) std::_Exit(5);
    const std::string block(5000, 'b');
    const DosResult written = out.Write(block.data(), block.size());
    out.Close();
    t.Stop();
    std::_Exit(written == DosWriteFault ? 0 : 6);
  });
  struct stat st {};
  const int statted = stat(path.c_str(), &st);
  std::remove(path.c_str());
  rmdir(dir);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ASSERT_EQ(statted, 0);
  EXPECT_EQ(st.st_size, 4096);
  ExpectGivenBack(run);
}

// What a job-control shell does with a program on its terminal.
enum class Job {
  Stop,                 // SIGTSTP from outside: the terminal is given back first
  Freeze,               // SIGSTOP, which the program cannot see
  StopForOutput,        // SIGTTOU from outside
  Continue,             // SIGCONT
  ShellTakesTerminal,   // the shell in the foreground, with its own modes
  ProgramGetsTerminal,  // the program's group in the foreground
  WaitsInBackground,    // goes on running, the shell's modes untouched
  Repainted,            // has taken the terminal back and repaints
};

// Runs in the session leader of a fresh pseudo-terminal, as the shell: a
// program in its own process group takes the terminal and reads; after each
// Read it reports on a pipe whether a repaint is due ('P') or not ('.').
// Ends with 0 when every step went as it should.
int PlayShell(const std::vector<Job>& steps) {
  struct termios shellModes;
  tcgetattr(STDIN_FILENO, &shellModes);
  int report[2], go[2];
  if (pipe(report) != 0 || pipe(go) != 0) return 10;
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    char c;
    if (read(go[0], &c, 1) != 1) std::_Exit(11);  // in the foreground now
    static RealTerminal t;
    if (!t.Start()) std::_Exit(12);
    for (;;) {
      char buffer[64];
      const int n = t.Read(buffer, sizeof buffer, -1);
      const char r = t.TakeResize() ? 'P' : '.';
      if (write(report[1], &r, 1) != 1) std::_Exit(13);
      if (n == ReadClosed) std::_Exit(14);
    }
  }
  setpgid(program, program);
  signal(SIGTTOU, SIG_IGN);  // the shell may set the foreground from the background
  tcsetpgrp(STDIN_FILENO, program);
  if (write(go[1], "g", 1) != 1) return 15;
  close(report[1]);

  // Waits for a report; false when the program stands still (stopped, or
  // no report before a generous deadline) or has ended.
  const auto nextReport = [&](char& r) {
    for (int slice = 0; slice < 400; ++slice) {
      struct pollfd p {
        report[0], POLLIN, 0
      };
      if (poll(&p, 1, 50) == 1) return read(report[0], &r, 1) == 1;
      int status = 0;
      if (waitpid(program, &status, WNOHANG | WUNTRACED) != 0) return false;
    }
    return false;
  };
  const auto raw = [] {
    struct termios m;
    tcgetattr(STDIN_FILENO, &m);
    return !(m.c_lflag & (ICANON | ECHO));
  };
  bool stopped = false;
  const auto stopWith = [&](int sig) {
    int status = 0;
    kill(program, sig);
    stopped = waitpid(program, &status, WUNTRACED) == program && WIFSTOPPED(status);
    return stopped;
  };
  // Raw mode comes with the program's start; wait for it.
  const auto play = [&] {
    for (int i = 0; i < 2000 && !raw(); ++i) usleep(10000);
    if (!raw()) return 16;
    int step = 0;
    for (Job job : steps) {
      ++step;
      const int failed = 20 + step;
      int status = 0;
      char r = 0;
      switch (job) {
        case Job::Stop:
          if (!stopWith(SIGTSTP) || raw()) return failed;
          break;
        case Job::Freeze:
          if (!stopWith(SIGSTOP)) return failed;
          break;
        case Job::StopForOutput:
          if (!stopWith(SIGTTOU)) return failed;
          break;
        case Job::Continue:
          kill(program, SIGCONT);
          if (stopped &&
              (waitpid(program, &status, WCONTINUED) != program || !WIFCONTINUED(status)))
            return failed;
          stopped = false;
          break;
        case Job::ShellTakesTerminal:
          tcsetpgrp(STDIN_FILENO, getpgrp());
          tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
          break;
        case Job::ProgramGetsTerminal:
          tcsetpgrp(STDIN_FILENO, program);
          break;
        case Job::WaitsInBackground:
          // Two rounds: the program has looked at the terminal since it went on.
          for (int round = 0; round < 2; ++round) {
            if (!nextReport(r) || r != '.') return failed;
          }
          if (raw() || waitpid(program, &status, WNOHANG | WUNTRACED) != 0) return failed;
          break;
        case Job::Repainted:
          do {
            if (!nextReport(r)) return failed;
          } while (r != 'P');
          if (!raw()) return failed;
          break;
      }
    }
    return 0;
  };
  if (const int failed = play(); failed != 0) {
    kill(program, SIGKILL);  // it would hold the terminal open
    waitpid(program, nullptr, 0);
    return failed;
  }
  kill(program, SIGTERM);
  int status = 0;
  waitpid(program, &status, 0);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM || raw()) return 17;
  return 0;
}

TEST(RealTerminal, TakenBackAfterAStopInEveryOrder) {
  using enum Job;
  struct Case {
    const char* name;
    std::vector<Job> steps;
  };
  const Case cases[] = {
      {"fg", {Stop, ShellTakesTerminal, ProgramGetsTerminal, Continue, Repainted}},
      {"bg, then fg of the running job (no SIGCONT)",
       {Stop, ShellTakesTerminal, Continue, WaitsInBackground, ProgramGetsTerminal, Repainted}},
      {"bg, then fg with SIGCONT",
       {Stop, ShellTakesTerminal, Continue, WaitsInBackground, ProgramGetsTerminal, Continue,
        Repainted}},
      {"continued just before it gets the terminal",
       {Stop, ShellTakesTerminal, Continue, ProgramGetsTerminal, Repainted}},
      {"stopped again in the background",
       {Stop, ShellTakesTerminal, Continue, WaitsInBackground, Stop, Continue, WaitsInBackground,
        ProgramGetsTerminal, Repainted}},
      {"stopped for output in the background",
       {Stop, ShellTakesTerminal, Continue, WaitsInBackground, StopForOutput, ProgramGetsTerminal,
        Continue, Repainted}},
      {"SIGSTOP, the shell's modes, fg",
       {Freeze, ShellTakesTerminal, ProgramGetsTerminal, Continue, Repainted}},
      {"SIGSTOP, bg, fg",
       {Freeze, ShellTakesTerminal, Continue, WaitsInBackground, ProgramGetsTerminal, Repainted}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildRun run = RunOnPty([&c] { std::_Exit(PlayShell(c.steps)); });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << "20 + n: step n failed";
    EXPECT_TRUE(run.modes.c_lflag & ICANON);
  }
}

// A resize that came while the program was busy ends the next wait at once
// (the alarm ends a read that waits for a key instead).
TEST(RealTerminal, AResizeBeforeTheWaitEndsIt) {
  ChildRun run = RunOnPty([] {
    RealTerminal t;
    t.Start();
    ::raise(SIGWINCH);
    ::alarm(30);
    char b[8];
    const int n = t.Read(b, sizeof b, -1);
    const bool resized = t.TakeResize();
    const int again = t.Read(b, sizeof b, 0);
    t.Stop();
    std::_Exit(n == ReadTimeout && resized && again == ReadTimeout ? 0 : 5);
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// Long work looks for Esc without waiting, and takes a resize only once it
// is over: a look still reads what was typed while a resize waits.
TEST(RealTerminal, ALookWithoutWaitingReadsWhileAResizeWaits) {
  const auto child = [] {
    PtyConsole console;
    RealTerminal t;
    if (!console.Ready() || !t.Start()) std::_Exit(2);
    ::raise(SIGWINCH);
    if (!console.Type("x")) std::_Exit(3);
    char b[8];
    int n = ReadTimeout;
    // The terminal passes the byte on in its own time: look until it has.
    for (int look = 0; look < 1000 && n == ReadTimeout; ++look) {
      n = t.Read(b, sizeof b, 0);
      if (n == ReadTimeout) ::usleep(2000);
    }
    const bool resized = t.TakeResize();
    t.Stop();
    std::_Exit(n == 1 && b[0] == 'x' && resized ? 0 : 5);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(RealTerminal, ReadsWithATimeout) {
  ChildRun run = RunOnPty([] {
    RealTerminal t;
    t.Start();
    char b[8];
    int n = t.Read(b, sizeof b, 0);
    t.Stop();
    std::_Exit(n == ReadTimeout ? 0 : 5);
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

}  // namespace
