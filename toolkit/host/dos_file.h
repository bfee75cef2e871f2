// Files as the programs see them: a handle with DOS result codes.
//
// Names are host paths used exactly as given. "LPT1".."LPT9" and "PRN"
// (any case) name printers: output goes to the path in the environment
// variable of that name (appended to), else to the spooler `lp` (started
// without a shell, data on its standard input); with neither, opening fails
// with DosFileNotFound.
//
// OpenRead takes the DOS deny-write share mode. Every open for output
// (Create, OpenReadWrite, a printer's path) passes one check before anything
// is written or truncated: the same file (device and inode) as one open that
// way fails with DosSharingViolation, so a file open for reading is never
// written, whatever name or link leads to it; the terminal fails with
// DosConsoleOutput, so no file byte reaches the screen raw. A spooler job
// the user gives up (print_spooler.h) fails with DosGivenUp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/host/dos_result.h"

class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;

  // Read-only, deny others write; regular files only (else DosAccessDenied).
  DosResult OpenRead(const std::string& name);
  // Read and write an existing file, no truncation (printers: append).
  DosResult OpenReadWrite(const std::string& name);
  // Create or truncate for writing (printers and character devices: opened).
  DosResult Create(const std::string& name);
  // Both refuse what the output check refuses (above).
  DosResult Close();  // DosFileNotOpen when not open
  bool IsOpen() const { return fd_ >= 0; }

  // Positional read: never moves the file position. got < n at the end.
  DosResult ReadAt(std::int64_t pos, void* buf, std::size_t n, std::size_t& got);
  DosResult Read(void* buf, std::size_t n, std::size_t& got);
  // A short write is DosWriteFault (a full disk counts so).
  DosResult Write(const void* buf, std::size_t n);
  DosResult Seek(std::int64_t pos);
  DosResult SeekEnd(std::int64_t& newPos);
  DosResult Size(std::int64_t& size) const;
  // The bytes the file holds: its size, or where a read of the last byte
  // that the size promises finds nothing (the kernel's attribute files say
  // 4096 and hold a few bytes), the number of bytes that can be read.
  DosResult HeldSize(std::int64_t& size);

  int Handle() const { return fd_; }
  const std::string& Name() const { return name_; }
  // The device and inode of a file opened for reading (0 otherwise).
  unsigned long Device() const { return dev_; }
  unsigned long Inode() const { return ino_; }

 private:
  DosResult OpenOutput(const std::string& name, bool create);

  int fd_ = -1;
  int pipePid_ = -1;      // the print spooler fed by this handle, while it runs
  bool spooled_ = false;  // the handle feeds a spooler (even one given up)
  bool shareLocked_ = false;
  unsigned long dev_ = 0, ino_ = 0;
  std::string name_;
};

// "LPT1".."LPT9" or "PRN" in any case, exactly (no directory, no other
// character): the names that reach a printer.
bool IsPrinterName(const std::string& name);

// The handle is the console: the same character device as standard input or
// standard output (so /dev/tty is refused like DOS's CON).
bool IsConsoleHandle(int handle);

// The piece size of the bulk copies (a block written or appended, a whole
// file printed): large enough that the calls cost nothing beside the bytes,
// small enough for the processor's cache.
inline constexpr std::size_t BulkCopySize = 256 * 1024;

// The end of a copy whose open, read, write or close failed.
enum class CopyEnd : std::uint8_t { None, Source, Target };

// Copies source to target (which may be a printer) with the given buffer.
// 0 on success, else a DOS result code; failedEnd (when given) says which
// end failed. What was written before a failure stays written.
DosResult CopyFileService(const std::string& source, const std::string& target,
                          std::uint8_t* buffer, std::size_t size, CopyEnd* failedEnd = nullptr);

// DOS attribute bits.
inline constexpr std::uint8_t AttrReadOnly = 0x01;
inline constexpr std::uint8_t AttrHidden = 0x02;  // host: name starts with "."
inline constexpr std::uint8_t AttrSystem = 0x04;
inline constexpr std::uint8_t AttrVolume = 0x08;
inline constexpr std::uint8_t AttrDirectory = 0x10;
inline constexpr std::uint8_t AttrArchive = 0x20;

// The attributes of name (links followed); DosOk or the failure.
DosResult GetFileAttributes(const std::string& name, std::uint8_t& attr);
// The attribute query succeeds and name is neither a directory nor a label.
bool FileAttrExists(const std::string& name);

// ResetDisk does nothing on the host.
inline void ResetDisk() {}
