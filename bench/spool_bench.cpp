// Spooling a pipe against `wc -l` reading the same pipe: `cat` of a 1 GiB
// LF log (BENCH_MIB sets the size; the log lies in /dev/shm or BENCH_DIR)
// into a pipe, read to its end by the spool (into TMPDIR, else /tmp, as the
// program spools) or by `wc -l`. The best of several runs on both sides.
//   spool_pipe_vs_wc: the time until the spool has the whole input;
//   spool_peak_rss_mib: the process's peak resident memory after spooling.
// Prints `NAME: VALUE (target ...)` lines; status 1 when a figure misses its
// target or the spool is wrong.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/host/spooled_input.h"

extern char** environ;

namespace {

constexpr int Repeats = 5;
constexpr double TargetRatio = 1.5;
constexpr double TargetRssMib = 16;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Generate(const std::string& path, std::int64_t bytes) {
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string chunk;
  for (int line = 0; chunk.size() < (1u << 20); ++line)
    chunk += "2024-06-11 12:00:00 INFO worker " + std::to_string(line) + " handled a request\n";
  bool ok = true;
  for (std::int64_t written = 0; ok && written < bytes;) {
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(bytes - written, static_cast<std::int64_t>(chunk.size())));
    ok = ::write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
    written += static_cast<std::int64_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

// Starts argv with standard input and output as given (-1: the bench's own).
pid_t Spawn(const char* const* argv, int in, int out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) !=
      0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Reap(pid_t pid) {
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

double SpoolOnce(const std::string& log, std::int64_t size, bool& ok) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ok = false;
  const char* cat[] = {"cat", log.c_str(), nullptr};
  const double start = Now();
  const pid_t pid = Spawn(cat, -1, fds[1]);
  ::close(fds[1]);
  SpooledInput spool;
  if (!spool.Start(fds[0])) return ok = false;
  SpoolStatus s = spool.Status();
  while (s.Arriving()) s = spool.WaitForMore(s.size, 1000);
  const double took = Now() - start;
  ok = ok && Reap(pid) && s.ended && s.size == size;
  // The last bytes as the log holds them.
  char spooled[64] = {}, original[64] = {};
  std::size_t got = 0;
  const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ok = ok && spool.ReadAt(size - 64, spooled, 64, got) == DosOk && got == 64 &&
       ::pread(fd, original, 64, size - 64) == 64 && std::memcmp(spooled, original, 64) == 0;
  ::close(fd);
  return took;
}

double WcOnce(const std::string& log, bool& ok) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ok = false;
  const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const char* cat[] = {"cat", log.c_str(), nullptr};
  const char* wc[] = {"wc", "-l", nullptr};
  const double start = Now();
  const pid_t catPid = Spawn(cat, -1, fds[1]);
  const pid_t wcPid = Spawn(wc, fds[0], devnull);
  ::close(fds[0]);
  ::close(fds[1]);
  ok = Reap(catPid) && ok;
  ok = Reap(wcPid) && ok;
  ::close(devnull);
  return Now() - start;
}

}  // namespace

int main() {
  const char* mib = std::getenv("BENCH_MIB");
  const std::int64_t size = (mib != nullptr ? std::atoll(mib) : 1024) << 20;
  const char* dir = std::getenv("BENCH_DIR");
  const std::string log = std::string(dir != nullptr ? dir : "/dev/shm") + "/spool-bench.log";
  if (!Generate(log, size)) {
    std::printf("spool_pipe_vs_wc: cannot write %s\n", log.c_str());
    return 1;
  }
  bool ok = true;
  double best = 1e9, reference = 1e9;
  for (int i = 0; i < Repeats; ++i) {
    best = std::min(best, SpoolOnce(log, size, ok));
    reference = std::min(reference, WcOnce(log, ok));
  }
  ::unlink(log.c_str());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double rssMib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const double ratio = best / reference;
  std::printf("spool_pipe_vs_wc: %.2f (target <= %.1f; %.0f ms vs %.0f ms, %lld MiB)%s\n", ratio,
              TargetRatio, best * 1000, reference * 1000, static_cast<long long>(size >> 20),
              ok ? "" : " WRONG");
  std::printf("spool_peak_rss_mib: %.1f (target <= %.0f)\n", rssMib, TargetRssMib);
  return ok && ratio <= TargetRatio && rssMib <= TargetRssMib ? 0 : 1;
}
