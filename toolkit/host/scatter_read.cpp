/*
 * Fills a list of buffers from one file position by repeated preadv calls. Each round rebuilds the
 * vector from the first piece not yet full, so interrupted calls, short reads and lists over 64
 * pieces all resume at pos + got.
 */
#include "toolkit/host/scatter_read.h"

#include <sys/uio.h>

#include <array>
#include <cerrno>

DosResult ReadAtScattered(const DosFile& file, std::int64_t pos, const ReadPiece* pieces,
                          std::size_t count, std::size_t& got) {
  got = 0;
  if (file.Handle() < 0) return DosInvalidHandle;
  if (pos < 0) return DosReadFault;
  std::size_t first = 0;      // first piece not yet full
  std::size_t firstDone = 0;  // bytes already in pieces[first]
  while (first < count) {
    std::array<iovec, 64> vec;
    int n = 0;
    for (std::size_t i = first; i < count && n < static_cast<int>(vec.size()); ++i, ++n) {
      std::size_t skip = i == first ? firstDone : 0;
      vec[static_cast<std::size_t>(n)].iov_base = static_cast<std::uint8_t*>(pieces[i].data) + skip;
      vec[static_cast<std::size_t>(n)].iov_len = pieces[i].size - skip;
    }
    ssize_t r =
        preadv(file.Handle(), vec.data(), n, static_cast<off_t>(pos) + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosResultFromErrno(errno);
    }
    if (r == 0) return DosOk;  // end of the file
    got += static_cast<std::size_t>(r);
    auto left = static_cast<std::size_t>(r);
    // With pieces of 4096, 0 and 3000 bytes, a read of 5000 fills the first, leaves 904, steps
    // over the empty one (904 >= 0) and ends with firstDone 904 in the third.
    while (first < count && left >= pieces[first].size - firstDone) {
      left -= pieces[first].size - firstDone;
      ++first;
      firstDone = 0;
    }
    firstDone += left;
  }
  return DosOk;
}
