// Test support: the process's console on a new pseudo-terminal, so that a
// test can see whether anything reached "the terminal" (/dev/tty, standard
// input and output). It changes the process for good (a new session, new
// standard input and output), so it belongs in the child of a death test:
//
//   const auto child = [] {
//     PtyConsole console;
//     ... write somewhere ...
//     std::_Exit(console.Written().empty() ? 0 : 1);
//   };
//   EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
//
// Standard error stays as it was, for the child's messages.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class PtyConsole {
 public:
  PtyConsole() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    path_ = name;
    ::setsid();
    const int slave = ::open(path_.c_str(), O_RDWR);  // the controlling terminal now
    if (slave < 0 || ::dup2(slave, 0) < 0 || ::dup2(slave, 1) < 0) return;
    if (slave > 1) ::close(slave);
    ready_ = true;
  }
  bool Ready() const { return ready_; }
  const std::string& Path() const { return path_; }
  // Types bytes at the terminal: they become its input.
  bool Type(const std::string& bytes) {
    return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Everything that reached the terminal so far. A mark written after it
  // shows where it ends, however late the terminal passes bytes on.
  std::string Written() {
    static const std::string mark = "<end of output>";
    if (::write(1, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return "?";
    std::string got;
    while (got.find(mark) == std::string::npos) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return got + "<no mark>";
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return got + "<no mark>";
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got.substr(0, got.find(mark));
  }

 private:
  int master_ = -1;
  bool ready_ = false;
  std::string path_;
};
