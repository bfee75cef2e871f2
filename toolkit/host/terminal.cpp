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
// restore routine uses only write(2) and tcsetattr(3), both async-signal-safe.
// It runs at the normal end (Stop, atexit), from std::terminate, on SIGTERM,
// SIGHUP and SIGINT, and on the fatal signals SIGSEGV, SIGBUS, SIGFPE, SIGILL
// and SIGABRT; a signal is then raised again with its default action, so the
// process ends the way it would have. SIGTSTP (sent from outside, since
// Ctrl-Z is a key) gives the terminal back before the stop and takes it again
// when the program goes on; SIGWINCH and SIGCONT only set the flag that
// TakeResize reads, so the screen is repainted.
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

namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kLeave[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

class NullTerminal : public Terminal {
 public:
  bool Start() override { return true; }
  void Stop() override {}
  bool Started() const override { return false; }
  void Write(std::string_view) override {}
  int Read(char*, int, int) override { return kReadClosed; }
  TermSize Size() override { return {}; }
  bool TakeResize() override { return false; }
  ColorDepth Colors() const override { return ColorDepth::True24; }
};

NullTerminal nullTerminal;
Terminal* current = nullptr;

// State for the async-signal-safe restore.
struct termios savedTermios;
volatile sig_atomic_t rawActive = 0;
volatile sig_atomic_t resizePending = 0;
int outFd = STDOUT_FILENO;
int inFd = STDIN_FILENO;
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

// Async-signal-safe.
void RestoreTerminal() {
  if (!rawActive) return;
  rawActive = 0;
  WriteAll(outFd, kLeave, sizeof kLeave - 1);
  ::tcsetattr(inFd, TCSADRAIN, &savedTermios);
}

bool EnterRaw() {
  struct termios raw = savedTermios;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(inFd, TCSADRAIN, &raw) != 0) return false;
  rawActive = 1;
  WriteAll(outFd, kEnter, sizeof kEnter - 1);
  return true;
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
// still, and taken again when it goes on (or when the stop was discarded, as
// it is for a process group without a job-control shell).
void OnStop(int) {
  int saved = errno;
  bool wasRaw = rawActive != 0;
  RestoreTerminal();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stands still here until SIGCONT
  InstallStopHandler();
  if (wasRaw) {
    EnterRaw();
    resizePending = 1;  // what the terminal showed is lost: repaint everything
  }
  errno = saved;
}

void InstallStopHandler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnStop;
  ::sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTSTP, &sa, nullptr);
}

void OnContinue(int) {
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

void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnEndingSignal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  ::sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    ::sigaction(sig, &sa, nullptr);
  }
  std::memset(&sa, 0, sizeof sa);
  ::sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnResize;
  ::sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &sa, nullptr);
  InstallStopHandler();
  ::signal(SIGPIPE, SIG_IGN);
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
  return {kEnter, sizeof kEnter - 1};
}
std::string_view TerminalLeaveBytes() {
  return {kLeave, sizeof kLeave - 1};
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

// ---- VirtualTerminal

VirtualTerminal::VirtualTerminal(int rows, int columns, ColorDepth colors)
    : size_{rows, columns}, colors_(colors) {}

bool VirtualTerminal::Start() {
  if (!started_) {
    started_ = true;
    ++starts_;
    output_.append(kEnter);
  }
  return true;
}

void VirtualTerminal::Stop() {
  if (started_) {
    started_ = false;
    ++stops_;
    output_.append(kLeave);
  }
}

int VirtualTerminal::Read(char* buffer, int capacity, int) {
  if (input_.empty()) return kReadClosed;
  int n =
      static_cast<int>(std::min<std::size_t>(input_.size(), static_cast<std::size_t>(capacity)));
  std::memcpy(buffer, input_.data(), static_cast<std::size_t>(n));
  input_.erase(0, static_cast<std::size_t>(n));
  return n;
}

bool VirtualTerminal::TakeResize() {
  bool r = resized_;
  resized_ = false;
  return r;
}

void VirtualTerminal::Resize(int rows, int columns) {
  size_ = {rows, columns};
  resized_ = true;
}

// ---- RealTerminal

RealTerminal::RealTerminal() : colors_(ColorDepthFromEnvironment()) {}

RealTerminal::~RealTerminal() {
  Stop();
}

bool RealTerminal::Available() {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

bool RealTerminal::Start() {
  if (rawActive) return true;
  if (!Available()) return false;
  if (::tcgetattr(inFd, &savedTermios) != 0) return false;
  InstallHandlers();
  return EnterRaw();
}

void RealTerminal::Stop() {
  RestoreTerminal();
}

bool RealTerminal::Started() const {
  return rawActive != 0;
}

void RealTerminal::Write(std::string_view bytes) {
  WriteAll(outFd, bytes.data(), bytes.size());
}

int RealTerminal::Read(char* buffer, int capacity, int timeoutMs) {
  struct pollfd p {
    inFd, POLLIN, 0
  };
  int r = ::poll(&p, 1, timeoutMs);
  if (r < 0) return errno == EINTR ? kReadTimeout : kReadClosed;
  if (r == 0) return kReadTimeout;
  ssize_t n = ::read(inFd, buffer, static_cast<std::size_t>(capacity));
  if (n < 0) return (errno == EINTR || errno == EAGAIN) ? kReadTimeout : kReadClosed;
  if (n == 0) return kReadClosed;
  return static_cast<int>(n);
}

void RealTerminal::DropInput() {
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
  if (!resizePending) return false;
  resizePending = 0;
  return true;
}
