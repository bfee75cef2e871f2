// What the browser reads a file through: the bytes at a position, the size
// the source has now, and the identity of the file behind it.
//
// The host's regular file is one source (file_source.h); an input spooled
// into a temporary file as it arrives is another, whose size grows while it
// is shown. Test support adds sources that fail, read short, read slowly or
// grow on command (toolkit/host/testing/test_source.h), so that every read
// error and every growth can be met without touching a real file.
//
// Reads never move a file position and may come from several threads at
// once: the parallel walks read parts of one source side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/host/dos_result.h"
#include "toolkit/host/line_end_count.h"

// One buffer of a read into several.
struct ReadPiece {
  void* data = nullptr;
  std::size_t size = 0;
};

// The file behind a source, for the sharing check: an output to the same
// device and inode is the file shown.
struct SourceIdentity {
  unsigned long device = 0;
  unsigned long inode = 0;
  bool operator==(const SourceIdentity&) const = default;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads n bytes from pos (pos >= 0) into buffer; got is the number read,
  // fewer than n only where the source ends now. DosOk, or the failure (got
  // then counts the bytes read before it).
  virtual DosResult ReadAt(std::int64_t pos, void* buffer, std::size_t n, std::size_t& got) = 0;
  // The same into pieces[0..count), filled in order, in as few calls as the
  // source can make (one for a file). got is the total read.
  virtual DosResult ReadPieces(std::int64_t pos, const ReadPiece* pieces, std::size_t count,
                               std::size_t& got);
  // The bytes the source holds now; a growing source holds more later.
  virtual DosResult SizeNow(std::int64_t& size) = 0;
  // The line-end bytes among the bytes the last SizeNow gave, where the
  // source counted them as they arrived (an input spooled as it arrives);
  // size -1 where it keeps no count.
  virtual CountedLineEnds LineEndsCounted() const { return {}; }
  virtual SourceIdentity Identity() const = 0;
  // The name the source was opened by, as given.
  virtual const std::string& Name() const = 0;
};
