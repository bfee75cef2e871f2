// The least a follower of a growing file can cost: what bench/pipes_e2e.sh
// sets VIEW's follow mode against, beside `wc -l` over the same bytes.
//   bench_follow_floor FILE [FRAME_MS]
// From the file's size at the start, every FRAME_MS (100, VIEW's frame) it
// takes the size again and reads the new bytes in 64 KiB pieces into one
// page-aligned buffer, counting their LF bytes as the line model counts a
// growth (CountMaskedByte). No drawing, no keyboard, no watch. On SIGTERM or
// SIGINT it prints "<cpu ns> <bytes read> <lines>" and ends. Without
// arguments, as bench/run.sh runs every benchmark program, it says what it
// takes and measures nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "browser/byte_scan.h"
#include "toolkit/host/page_aligned.h"

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void AskStop(int) {
  stopAsked = 1;
}

std::int64_t CpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    std::printf("follow_floor: no file named, nothing measured (%s FILE [FRAME_MS])\n", argv[0]);
    return 0;
  }
  const int frameMs = argc > 2 ? std::atoi(argv[2]) : 100;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0 || frameMs <= 0) {
    std::perror(argv[1]);
    return 2;
  }
  constexpr std::size_t Piece = 64 * 1024;
  const auto buffer = AllocatePageAligned(Piece);
  if (!buffer) {
    std::fprintf(stderr, "follow_floor: no memory for the read buffer\n");
    return 2;
  }
  std::signal(SIGTERM, AskStop);
  std::signal(SIGINT, AskStop);
  struct stat st {};
  fstat(fd, &st);
  off_t pos = st.st_size;
  const off_t start = pos;
  std::int64_t lines = 0;
  const std::int64_t cpu0 = CpuNs();
  const timespec frame{frameMs / 1000, (frameMs % 1000) * 1000000L};
  while (!stopAsked) {
    nanosleep(&frame, nullptr);
    if (fstat(fd, &st) != 0) break;
    while (pos < st.st_size) {
      const ssize_t got = pread(fd, buffer.get(), Piece, pos);
      if (got <= 0) break;
      lines += static_cast<std::int64_t>(
          CountMaskedByte(buffer.get(), static_cast<std::size_t>(got), 0xFF, '\n'));
      pos += got;
    }
  }
  std::printf("%lld %lld %lld\n", static_cast<long long>(CpuNs() - cpu0),
              static_cast<long long>(pos - start), static_cast<long long>(lines));
  return 0;
}
