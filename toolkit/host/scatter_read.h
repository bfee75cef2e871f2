// Reading consecutive file bytes into several buffers with one call.
//
// A long walk through a file reads a run of consecutive pages at once into
// the page buffers that its cache chose for them (preadv), instead of one
// read per page. Like DosFile::ReadAt it never moves the file position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/host/byte_source.h"
#include "toolkit/host/dos_file.h"

// Fills pieces[0..count) in order with the bytes from pos on; got is the total
// read (less than the pieces hold only at the end of the file). Interrupted
// and partial reads are continued. DosOk, or the failure as a DOS code (got
// then counts the bytes read before it).
DosResult ReadAtScattered(const DosFile& file, std::int64_t pos, const ReadPiece* pieces,
                          std::size_t count, std::size_t& got);
