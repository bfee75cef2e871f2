/*
 * Fallback scatter read that fills the pieces through one ReadAt each.
 */
#include "toolkit/host/byte_source.h"

DosResult ByteSource::ReadPieces(std::int64_t pos, const ReadPiece* pieces, std::size_t count,
                                 std::size_t& got) {
  got = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t n = 0;
    const DosResult r =
        ReadAt(pos + static_cast<std::int64_t>(got), pieces[i].data, pieces[i].size, n);
    got += n;
    // A short read with DosOk means the source ended; later pieces stay untouched.
    if (r != DosOk || n < pieces[i].size) return r;
  }
  return DosOk;
}
