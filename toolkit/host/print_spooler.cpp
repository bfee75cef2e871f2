// The print spooler `lp`, and waiting for it without hanging.
//
// Design notes:
// - `lp` is started from PATH without a shell, in a process group of its
//   own, so that giving up reaches whatever it started too. Its standard
//   input is one end of a socket pair (a spooler that died gives a write
//   fault, not a SIGPIPE); its own messages go to /dev/null so they cannot
//   spoil the screen.
// - Sending never blocks: a full socket is waited for with poll. The end is
//   waited for by looking every 10 ms (waitpid cannot wait with a timeout).
// - While waiting, the give-up hook is asked once 100 ms of one wait have
//   passed and every 100 ms after, so a spooler that takes its data and ends
//   at once is never held up by it. Real time, not the program's clock: the
//   spooler is a real process even while a test runs on a virtual clock.
// - Giving up: SIGTERM and SIGCONT (a spooler stopped for reading the
//   terminal takes a SIGTERM only once it runs) to the group, then SIGKILL
//   to the group if the spooler has not ended within half a second.
#include "toolkit/host/print_spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto AskEvery = std::chrono::milliseconds(100);
constexpr auto EndGrace = std::chrono::milliseconds(500);
constexpr int LookEveryMs = 10;

SpoolerGiveUpHook giveUpHook = nullptr;

void Nap(int ms) {
  timespec left{0, static_cast<long>(ms) * 1000000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// One wait for the spooler: asks the hook every AskEvery.
class Patience {
 public:
  bool GivesUp() {
    if (giveUpHook == nullptr || Clock::now() < nextAsk_) return false;
    nextAsk_ = Clock::now() + AskEvery;
    return giveUpHook();
  }

 private:
  Clock::time_point nextAsk_ = Clock::now() + AskEvery;
};

// True when the spooler ended (reaped); status is its wait status.
bool Ended(int pid, int& status) {
  pid_t w;
  do {
    w = ::waitpid(pid, &status, WNOHANG);
  } while (w < 0 && errno == EINTR);
  if (w < 0) status = -1;  // not ours to wait for any more: count it as failed
  return w != 0;
}

void EndSpooler(int& pid) {
  ::kill(-pid, SIGTERM);
  ::kill(-pid, SIGCONT);
  int status = 0;
  const auto deadline = Clock::now() + EndGrace;
  while (!Ended(pid, status)) {
    if (Clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    Nap(LookEveryMs);
  }
  pid = -1;
}

}  // namespace

void SetSpoolerGiveUpHook(SpoolerGiveUpHook hook) {
  giveUpHook = hook;
}

DosResult StartSpooler(int& fd, int& pid) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    return DosResultFromErrno(errno);
  ::shutdown(sv[0], SHUT_RD);
  ::shutdown(sv[1], SHUT_WR);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The program ignores SIGPIPE and SIGXFSZ for its own writes; the spooler
  // gets their default actions back, as if started from a shell.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  char arg0[] = "lp";
  char* argv[] = {arg0, nullptr};
  pid_t child = -1;
  const int rc = ::posix_spawnp(&child, "lp", &fa, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  ::close(sv[1]);
  if (rc != 0) {
    ::close(sv[0]);
    return DosFileNotFound;
  }
  fd = sv[0];
  pid = child;
  return DosOk;
}

DosResult SendToSpooler(int fd, int& pid, const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  Patience patience;
  for (std::size_t done = 0; done < n;) {
    const ssize_t k = ::send(fd, p + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (k > 0) {
      done += static_cast<std::size_t>(k);
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room{fd, POLLOUT, 0};
      ::poll(&room, 1, static_cast<int>(AskEvery.count()));
      if (patience.GivesUp()) {
        EndSpooler(pid);
        return DosGivenUp;
      }
      continue;
    }
    return (k < 0 && errno == EBADF) ? DosInvalidHandle : DosWriteFault;
  }
  return DosOk;
}

DosResult WaitForSpooler(int& pid) {
  Patience patience;
  int status = 0;
  while (!Ended(pid, status)) {
    if (patience.GivesUp()) {
      EndSpooler(pid);
      return DosGivenUp;
    }
    Nap(LookEveryMs);
  }
  pid = -1;
  return (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) ? DosOk : DosWriteFault;
}
