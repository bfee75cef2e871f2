// Testing, measuring and copying files. No routine here reports an error:
// each gives false or 0 when the file system says no.
#pragma once

#include <cstdint>

#include "toolkit/host/dos_file.h"
#include "toolkit/host/dos_result.h"
#include "toolkit/host/pstring.h"

// True when name is an existing file (not a directory).
bool FileExists(const PString& name);
// The size of the entry named exactly name (any attribute; "*" and "?" are
// characters of the name, not wildcards); 0 when there is none or it is no
// regular file. 64-bit: host files pass 2 GB.
std::int64_t FileSizeOf(const PString& name);
// Copies source to target (which may be a printer such as "LPT1").
bool CopyFile(const PString& source, const PString& target);
// The same, with the DOS result code of the failure (DosOk when copied) and,
// when failedEnd is given, the end that failed (CopyEnd::None: no buffer).
DosResult CopyFileResult(const PString& source, const PString& target,
                         CopyEnd* failedEnd = nullptr);

// The largest copy buffer CopyFile takes.
inline constexpr std::size_t CopyBufferMax = BulkCopySize;
