/*
 * Opens a file for reading and settles then whether SizeNow reports a size fixed at open or asks
 * the file each time.
 */
#include "toolkit/host/file_source.h"

#include "toolkit/host/scatter_read.h"

DosResult FileSource::Open(const std::string& name) {
  held_ = -1;
  DosResult r = file_.OpenRead(name);
  if (r != DosOk) return r;
  std::int64_t stated = 0, held = 0;
  r = file_.Size(stated);
  if (r == DosOk) r = file_.HeldSize(held);
  if (r != DosOk) {
    file_.Close();
    return r;
  }
  if (held < stated) held_ = held;
  return DosOk;
}

DosResult FileSource::ReadPieces(std::int64_t pos, const ReadPiece* pieces, std::size_t count,
                                 std::size_t& got) {
  return ReadAtScattered(file_, pos, pieces, count, got);
}

DosResult FileSource::SizeNow(std::int64_t& size) {
  // Close leaves held_ as it was, so IsOpen has to be checked too.
  if (held_ >= 0 && file_.IsOpen()) {
    size = held_;
    return DosOk;
  }
  return file_.Size(size);
}
