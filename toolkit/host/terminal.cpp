// The terminal host layer.
//
// Design note. Raw mode clears ICANON, ECHO, ISIG, IEXTEN, IXON, IXOFF,
// ICRNL, INLCR and OPOST and sets VMIN 1, VTIME 0, so every control key
// (Ctrl-C, Ctrl-Q, Ctrl-S, Ctrl-Z, Ctrl-J, Enter) reaches the programs as a
// key. Entry switches to the alternate screen, hides the cursor and turns on
// mouse reporting (button events, motion with a button held, SGR form).
//
// Giving the terminal back must work from a signal handler, so everything it
// needs is prepared on entry: the saved termios, the descriptor and a fixed
// byte string (mouse off, attributes reset, cursor on, normal screen). The
// restore routine uses only write(2), tcgetpgrp(3), getpgrp(2) and
// tcsetattr(3), all async-signal-safe, and leaves the terminal alone while
// the program is in the background (it is another job's then). It runs at
// the normal end (Stop, atexit), from std::terminate, and on every signal
// whose default action ends the process: SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT,
// SIGXCPU, SIGSYS, SIGTRAP, the real-time signals and the faults SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT. The signal is then raised again with
// its default action, so the process ends the way it would have. A signal
// ignored when the program starts (nohup, a background job of a shell
// without job control) stays ignored. SIGPIPE and SIGXFSZ are ignored: a
// write to a closed pipe or past the file-size limit fails with an error the
// caller reports (EPIPE, EFBIG) instead of ending the program.
//
// Stops. SIGTSTP (sent from outside, since Ctrl-Z is a key) gives the
// terminal back and stops; SIGSTOP cannot be caught, and the shell then sets
// its own modes. Either way, once the program goes on (SIGCONT) the terminal
// must be taken again, but only in the foreground: a job continued in the
// background (`bg`) that touched the terminal modes would be stopped by
// SIGTTOU again and again. So the handlers only set a flag, and the main
// loop takes the terminal back in Read: when tcgetpgrp says the program is
// in the foreground, with tcsetattr retried when interrupted. A shell's `fg`
// of a job already running sends no SIGCONT, so while it waits Read looks
// again every ForegroundCheckMs. Until the terminal is taken back, output is
// dropped and no resize is reported; taking it back reports one, so the
// screen is repainted whole.
//
// Keys. They come from standard input when it is a terminal, else from the
// controlling terminal (/dev/tty, opened once and kept), so that standard
// input can be a pipe that VIEW shows; the screen goes to standard output,
// which must be a terminal.
//
// Resizes. SIGWINCH only sets a flag; Read does not wait while it is set,
// and it tests the flag with SIGWINCH blocked and waits in ppoll, which
// unblocks it, so a resize that comes just before the wait still ends it:
// the screen follows the new size at once, not at the next key.
#include "toolkit/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "toolkit/host/standard_streams.h"

namespace {

constexpr char EnterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char LeaveSequence[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

// How often a program waiting in the background looks for the foreground.
constexpr int ForegroundCheckMs = 100;

class NullTerminal : public Terminal {
 public:
  bool Start() override { return true; }
  void Stop() override {}
  bool Started() const override { return false; }
  void Write(std::string_view) override {}
  int Read(char*, int, int) override { return ReadClosed; }
  TermSize Size() override { return {}; }
  bool TakeResize() override { return false; }
  ColorDepth Colors() const override { return ColorDepth::True24; }
};

NullTerminal nullTerminal;
Terminal* current = nullptr;

// State shared with the signal handlers.
struct termios savedTermios;
volatile sig_atomic_t sessionActive = 0;  // between Start and Stop
volatile sig_atomic_t rawActive = 0;      // the terminal is in the programs' mode
volatile sig_atomic_t takeBackPending = 0;
volatile sig_atomic_t resizePending = 0;
int outFd = STDOUT_FILENO;
int inFd = -1;  // the keys' terminal, chosen by KeyHandle
bool handlersInstalled = false;
std::terminate_handler previousTerminate = nullptr;

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Standard input when it is a terminal, else the controlling terminal,
// opened once; -1 when there is none.
int KeyHandle() {
  if (inFd >= 0) return inFd;
  if (::isatty(STDIN_FILENO)) return inFd = STDIN_FILENO;
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!::isatty(fd)) {
    ::close(fd);
    return -1;
  }
  return inFd = fd;
}

// Async-signal-safe. A terminal that is not the controlling one has no
// foreground to lose (tcgetpgrp fails), so it counts as ours.
bool InBackground() {
  const pid_t foreground = ::tcgetpgrp(inFd);
  return foreground > 0 && foreground != ::getpgrp();
}

// Async-signal-safe.
bool SetModes(const struct termios& modes) {
  for (;;) {
    if (::tcsetattr(inFd, TCSADRAIN, &modes) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Async-signal-safe.
void RestoreTerminal() {
  if (!rawActive) return;
  rawActive = 0;
  if (InBackground()) return;
  WriteAll(outFd, LeaveSequence, sizeof LeaveSequence - 1);
  SetModes(savedTermios);
}

// The handlers are held off meanwhile, so a signal sees the terminal either
// before or after, never with raw modes but no flag. SIGTTOU is let through:
// a program in the background (started there, or put there just now) stops
// until it is in the foreground rather than change the modes of another job.
bool EnterRaw() {
  struct termios raw = savedTermios;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  sigset_t held, previous;
  ::sigfillset(&held);
  ::sigdelset(&held, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  const bool entered = SetModes(raw);
  if (entered) {
    rawActive = 1;
    WriteAll(outFd, EnterSequence, sizeof EnterSequence - 1);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return entered;
}

// Held: nothing to take back; Taken: taken back just now; Waiting: in the
// background; Lost: the terminal cannot be set (hung up).
enum class TakeBack { Held, Taken, Waiting, Lost };

// Main loop only: takes the terminal again after a stop, once in the
// foreground.
TakeBack TakeTerminalBack() {
  if (!takeBackPending) return TakeBack::Held;
  if (InBackground()) return TakeBack::Waiting;
  takeBackPending = 0;  // a stop from here on asks again
  if (!EnterRaw()) {
    if (InBackground()) {
      takeBackPending = 1;
      return TakeBack::Waiting;
    }
    return TakeBack::Lost;
  }
  resizePending = 1;  // what the terminal showed is lost: repaint everything
  return TakeBack::Taken;
}

void OnEndingSignal(int sig) {
  int saved = errno;
  RestoreTerminal();
  // SA_RESETHAND put the default action back; SA_NODEFER lets it act now.
  ::raise(sig);
  errno = saved;
}

void InstallStopHandler();

// A stop from outside: the terminal is given back while the program stands
// still; the main loop takes it again when the program goes on in the
// foreground (or at once, when the stop was discarded, as it is for a
// process group without a job-control shell).
void OnStop(int) {
  int saved = errno;
  RestoreTerminal();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stands still here until SIGCONT
  InstallStopHandler();
  if (sessionActive) takeBackPending = 1;
  resizePending = 1;
  errno = saved;
}

void InstallStopHandler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnStop;
  ::sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTSTP, &sa, nullptr);
}

// Also after SIGSTOP, which the program never saw: the shell has set its own
// modes meanwhile.
void OnContinue(int) {
  if (sessionActive) takeBackPending = 1;
  resizePending = 1;
}

void OnResize(int) {
  resizePending = 1;
}

void OnTerminate() {
  RestoreTerminal();
  if (previousTerminate) previousTerminate();
  std::abort();
}

bool IgnoredAtStart(int sig) {
  struct sigaction old;
  if (::sigaction(sig, nullptr, &old) != 0) return true;  // not a signal we may catch
  return !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN;
}

void CatchUnlessIgnored(int sig, const struct sigaction& sa) {
  if (!IgnoredAtStart(sig)) ::sigaction(sig, &sa, nullptr);
}

void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnEndingSignal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  ::sigemptyset(&sa.sa_mask);
  for (int sig : {
           SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
           SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
           SIGSTKFLT,
#endif
#ifdef SIGPWR
           SIGPWR,
#endif
       }) {
    CatchUnlessIgnored(sig, sa);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) CatchUnlessIgnored(sig, sa);
  std::memset(&sa, 0, sizeof sa);
  ::sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnResize;
  ::sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &sa, nullptr);
  if (!IgnoredAtStart(SIGTSTP)) InstallStopHandler();
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  previousTerminate = std::set_terminate(OnTerminate);
  std::atexit(RestoreTerminal);
}

}  // namespace

Terminal& CurrentTerminal() {
  return current ? *current : nullTerminal;
}
void InstallTerminal(Terminal* terminal) {
  current = terminal;
}
bool TerminalInstalled() {
  return current != nullptr;
}

std::string_view TerminalEnterBytes() {
  return {EnterSequence, sizeof EnterSequence - 1};
}
std::string_view TerminalLeaveBytes() {
  return {LeaveSequence, sizeof LeaveSequence - 1};
}

ColorDepth ColorDepthFrom(const char* colorTerm, const char* term, const char* noColor) {
  if (noColor && *noColor) return ColorDepth::Mono;
  std::string_view t = term ? term : "";
  if (t == "dumb") return ColorDepth::Mono;
  std::string_view ct = colorTerm ? colorTerm : "";
  if (ct == "truecolor" || ct == "24bit") return ColorDepth::True24;
  if (t.find("256color") != std::string_view::npos) return ColorDepth::Xterm256;
  return ColorDepth::Ansi16;
}

ColorDepth ColorDepthFromEnvironment() {
  return ColorDepthFrom(std::getenv("COLORTERM"), std::getenv("TERM"), std::getenv("NO_COLOR"));
}

void Terminal::Closed() {
  Stop();
  EndProgram(1);
}

// ---- RealTerminal

RealTerminal::RealTerminal() : colors_(ColorDepthFromEnvironment()) {}

RealTerminal::~RealTerminal() {
  Stop();
}

bool RealTerminal::Available() {
  return ::isatty(STDOUT_FILENO) && KeyHandle() >= 0;
}

bool RealTerminal::Start() {
  if (sessionActive) return true;
  if (!Available()) return false;
  if (::tcgetattr(inFd, &savedTermios) != 0) return false;
  InstallHandlers();
  sessionActive = 1;  // before the modes change, so that a stop now is taken back
  if (EnterRaw()) return true;
  sessionActive = 0;
  return false;
}

void RealTerminal::Stop() {
  sessionActive = 0;
  takeBackPending = 0;
  RestoreTerminal();
}

bool RealTerminal::Started() const {
  return sessionActive != 0;
}

void RealTerminal::Write(std::string_view bytes) {
  // Not the program's terminal just now: the screen is repainted when it is.
  if (sessionActive && (!rawActive || takeBackPending)) return;
  WriteAll(outFd, bytes.data(), bytes.size());
}

int RealTerminal::Read(char* buffer, int capacity, int timeoutMs) {
  switch (TakeTerminalBack()) {
    case TakeBack::Taken:
      return ReadTimeout;  // TakeResize next, so the screen is repainted before any wait
    case TakeBack::Waiting:
      ::poll(nullptr, 0,
             timeoutMs < 0 || timeoutMs > ForegroundCheckMs ? ForegroundCheckMs : timeoutMs);
      return ReadTimeout;
    case TakeBack::Lost:
      return ReadClosed;
    case TakeBack::Held:
      break;
  }
  // A resize that came while the program was busy (drawing, pausing) must
  // not wait for the next key: SIGWINCH stays blocked from the test of the
  // flag until ppoll, which lets it in, so it either is seen here or breaks
  // the wait. A look without waiting still reads: long work that looks for
  // Esc takes the resize only once it is over.
  sigset_t winch, old;
  ::sigemptyset(&winch);
  ::sigaddset(&winch, SIGWINCH);
  ::sigprocmask(SIG_BLOCK, &winch, &old);
  if (resizePending && timeoutMs != 0) {
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    return ReadTimeout;
  }
  struct pollfd p {
    inFd, POLLIN, 0
  };
  struct timespec wait {
    timeoutMs / 1000, (timeoutMs % 1000) * 1000000L
  };
  int r = ::ppoll(&p, 1, timeoutMs < 0 ? nullptr : &wait, &old);
  const int pollErrno = errno;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (r < 0) return pollErrno == EINTR ? ReadTimeout : ReadClosed;
  if (r == 0) return ReadTimeout;
  ssize_t n = ::read(inFd, buffer, static_cast<std::size_t>(capacity));
  if (n < 0) return (errno == EINTR || errno == EAGAIN) ? ReadTimeout : ReadClosed;
  if (n == 0) return ReadClosed;
  return static_cast<int>(n);
}

void RealTerminal::DropInput() {
  if (InBackground()) return;  // flushing another job's input would stop the program
  ::tcflush(inFd, TCIFLUSH);
}

TermSize RealTerminal::Size() {
  struct winsize ws;
  if (::ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return {ws.ws_row, ws.ws_col};
  }
  return {};
}

bool RealTerminal::TakeResize() {
  if (takeBackPending || !resizePending) return false;
  resizePending = 0;
  return true;
}
