// End-to-end harness over tmux (see tmux_session.h).
#include "tmux_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Returns what the command wrote to standard output. Its exit status is dropped, so a failed
// command and a silent one both give an empty string.
std::string Run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// Deadlines only matter when something is wrong, so they are generous: a
// loaded machine of two cores running the sanitizer build must not fail a
// test that merely ran slowly. E2E_TIMEOUT_SCALE changes the factor (4).
int TimeoutScale() {
  const char* s = std::getenv("E2E_TIMEOUT_SCALE");
  // Text that is not a number becomes 0, so unset, zero, negative and unreadable values all end up
  // as 4.
  const int scale = s != nullptr ? std::atoi(s) : 0;
  return scale > 0 ? scale : 4;
}

// Waiting for the program: poll an outside condition until the deadline.
template <typename F>
bool PollUntil(int timeoutMs, F done) {
  // The product is widened before it is multiplied, so a long timeout cannot overflow int. With
  // the factor 4, 20000 ms become 80 seconds.
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long long>(timeoutMs) * TimeoutScale());
  for (;;) {
    // Asked before the deadline is looked at, so the condition is tried at least once, and once
    // more after the last sleep.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char b[4];
  for (char c : bytes) {
    // The cast keeps bytes from 0x80 up at two digits where char is signed; the space makes each
    // byte an argument of its own for send-keys -H.
    std::snprintf(b, sizeof b, "%02x ", static_cast<unsigned char>(c));
    out += b;
  }
  return out;
}

// An SGR mouse report names the column before the row: row 6, column 11, button 0 and 'M' give ESC
// [ < 0 ; 11 ; 6 M.
std::string Sgr(int row, int column, int button, char final) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
         std::to_string(row) + final;
}

}  // namespace

std::string ShellQuote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes: close, add an escaped one, open again,
      // so it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ProgramPath(const std::string& rel) {
  const char* dir = std::getenv("SUITE_BUILD_DIR");
  return std::string(dir ? dir : ".") + "/" + rel;
}

bool TmuxSession::Available() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows,
                         const std::string& env) {
  // The server's socket lives in the session's own directory: no name is
  // shared with a server an earlier run left behind, and the socket goes
  // with the directory.
  const std::string& path = dir_.Path();
  // With no directory socket_ stays empty, which turns Tmux and the destructor into no-ops.
  if (path.empty()) return;
  socket_ = ShellQuote(dir_ / "tmux.sock");
  const auto in = [this](const char* name) { return ShellQuote(dir_ / name); };
  // exec keeps the process number, so the one the shell writes to pid becomes the program's own.
  // env stands unquoted so that it may be empty or hold several assignments.
  std::string script = "echo $$ > " + in("pid") + "; exec env " + env + " " + command;
  // The order matters: stty records the modes the program left behind, and only then does mv put
  // exit in place. Whoever sees exit can therefore read a whole code and a finished stty file.
  std::string wrapper = "sh -c " + ShellQuote(script) + "; echo $? > " + in("exit.tmp") + "; " +
                        "stty -a > " + in("stty") + " 2>&1; mv " + in("exit.tmp") + " " +
                        in("exit");
  // Each shell on the way strips one layer of quotes: the one popen starts, the one tmux starts,
  // and the sh that runs the wrapper.
  std::string args = "new-session -d -x " + std::to_string(columns) + " -y " +
                     std::to_string(rows) + " -s main " +
                     ShellQuote("sh -c " + ShellQuote(wrapper));
  // The server reads remain-on-exit before it starts the command: a program
  // that ends at once leaves its pane (and what it wrote) all the same.
  const std::string config = dir_.Write("tmux.conf", "set-option -g remain-on-exit on\n");
  // The -f file replaces the user's own tmux configuration, which could otherwise change how the
  // tests behave.
  Run("tmux -S " + socket_ + " -f " + ShellQuote(config) + " " + args + " 2>&1");
  started_ = true;
}

TmuxSession::~TmuxSession() {
  // This body runs before the members are destroyed, so the directory with the socket still exists
  // when the server is told to stop.
  if (!socket_.empty()) Run("tmux -S " + socket_ + " kill-server >/dev/null 2>&1");
}

std::string TmuxSession::Tmux(const std::string& args) {
  if (socket_.empty()) return "";
  return Run("tmux -S " + socket_ + " " + args + " 2>/dev/null");
}

void TmuxSession::Keys(std::initializer_list<std::string_view> names) {
  std::string args = "send-keys -t main";
  for (auto n : names) args += " " + ShellQuote(n);
  Tmux(args);
}

void TmuxSession::Text(std::string_view literal) {
  // With -l the text is typed as it stands: "Enter" is five letters here, but a key press in Keys.
  Tmux("send-keys -t main -l " + ShellQuote(literal));
}

void TmuxSession::Bytes(std::string_view raw) {
  Tmux("send-keys -t main -H " + Hex(raw));
}

void TmuxSession::SplitBytes(std::string_view first, int pauseMs, std::string_view second) {
  char delay[32];
  // Whole seconds and three digits of milliseconds: 50 gives 0.050, 1500 gives 1.500.
  std::snprintf(delay, sizeof delay, "%d.%03d", pauseMs / 1000, pauseMs % 1000);
  // All three steps go to tmux as one command sequence. run-shell holds up the second send-keys
  // until sleep ends, so the gap does not depend on how fast another tmux client starts.
  Tmux("send-keys -t main -H " + Hex(first) + " \\; run-shell " +
       ShellQuote(std::string("sleep ") + delay) + " \\; send-keys -t main -H " + Hex(second));
}

void TmuxSession::Click(int row, int column, int button) {
  Bytes(Sgr(row, column, button, 'M') + Sgr(row, column, button, 'm'));
}

void TmuxSession::Press(int row, int column, int button) {
  Bytes(Sgr(row, column, button, 'M'));
}

void TmuxSession::Release(int row, int column, int button) {
  Bytes(Sgr(row, column, button, 'm'));
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::Screen() {
  return Tmux("capture-pane -p -t main");
}

std::string TmuxSession::AllText() {
  // The start "-" is the beginning of the history, so lines that have scrolled off are included.
  return Tmux("capture-pane -p -S - -t main");
}

std::string TmuxSession::ScreenWithAttributes() {
  return Tmux("capture-pane -p -e -t main");
}

std::string TmuxSession::AllTextWithAttributes() {
  return Tmux("capture-pane -p -e -S - -t main");
}

bool TmuxSession::WaitFor(std::string_view text, int timeoutMs) {
  // Searches the history too, so text that has already scrolled away still counts; WaitScreen asks
  // for what is visible now.
  return PollUntil(timeoutMs, [&] { return AllText().find(text) != std::string::npos; });
}

bool TmuxSession::WaitScreen(std::string_view text, int timeoutMs) {
  return PollUntil(timeoutMs, [&] { return Screen().find(text) != std::string::npos; });
}

bool TmuxSession::WaitScreenWithout(std::string_view text, int timeoutMs) {
  return PollUntil(timeoutMs, [&] { return Screen().find(text) == std::string::npos; });
}

bool TmuxSession::WaitExit(int& code, int timeoutMs) {
  std::string text;  // written whole (renamed into place) once the program ended
  // An empty text means not ended yet, as even code 0 is written as a digit. At the deadline the
  // caller's code is left untouched.
  bool ended = PollUntil(timeoutMs, [&] { return !(text = TempDir::Read(dir_ / "exit")).empty(); });
  if (ended) code = std::atoi(text.c_str());
  return ended;
}

std::string TmuxSession::SttyAfterExit() {
  int code;
  // Waiting for exit also guarantees that the stty file is complete.
  if (!WaitExit(code)) return {};
  return TempDir::Read(dir_ / "stty");
}

int TmuxSession::AlternateScreen() {
  std::string s = Tmux("display-message -p -t main '#{alternate_on}'");
  // No answer from tmux gives -1, which keeps it apart from a real 0.
  if (s.empty()) return -1;
  return std::atoi(s.c_str());
}

int TmuxSession::MouseReporting() {
  std::string s = Tmux("display-message -p -t main '#{mouse_any_flag}'");
  if (s.empty()) return -1;
  return std::atoi(s.c_str());
}

int TmuxSession::ProgramPid(int timeoutMs) {
  std::string text;
  if (!PollUntil(timeoutMs, [&] { return !(text = TempDir::Read(dir_ / "pid")).empty(); })) {
    return -1;
  }
  return std::atoi(text.c_str());
}
