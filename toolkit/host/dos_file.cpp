// Files with DOS result codes.
//
// Design notes:
// - Every open uses O_NONBLOCK first, so that a FIFO or a device cannot hang
//   the program in open(); the type is checked with fstat on the open handle
//   (no race between a stat and the open) and the flag is cleared again.
// - OpenRead admits regular files only. Create and OpenReadWrite admit
//   regular files and character devices (/dev/null, a printer device); a
//   directory, a FIFO or a socket is refused as DosAccessDenied.
// - The deny-write share mode: a registry of (device, inode) with the number
//   of OpenRead handles on it.
// - One output check (AdmitOutput) for every open for writing, by name, by
//   link or through a printer's variable, made on the opened handle before a
//   byte is written or truncated: a regular file or a character device only
//   (else DosAccessDenied); not a file held deny-write, which is the browsed
//   file (DosSharingViolation); not the terminal (DosConsoleOutput). So
//   neither the shown file nor the screen can receive an output, whatever
//   name leads to them.
// - Printers: "LPT1".."LPT9" and "PRN", in any case, exactly (no directory
//   part). The variable of the upper-case name gives the output path, which is
//   opened for appending and created when missing; PRN, which DOS made an
//   alias of LPT1, falls back to LPT1's variable. Without a path the spooler
//   `lp` takes the output (print_spooler.cpp). Closing waits for it; an exit
//   code other than 0 is a write fault, a job the user gave up DosGivenUp.
// - A printer handle is for output only: reading it is DosAccessDenied.
// - Attributes: directory; system for every other entry that is no regular
//   file (devices, FIFOs, sockets); read-only when no write bit is set;
//   hidden for a name beginning with "."; no archive bit, which the host does
//   not keep. An operation on a handle that is not open is DosFileNotOpen.
// - ENOENT becomes "path not found" when a directory on the way is missing,
//   as DOS told the two apart.
// - HeldSize: the files of the kernel's pseudo file systems (/sys) give a
//   size of 4096 and hold a few bytes. One read of the last byte the size
//   promises tells them from a file that holds its size; only then are the
//   bytes counted by reading them.
#include "toolkit/host/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "toolkit/host/host_name.h"
#include "toolkit/host/print_spooler.h"

namespace {

using FileKey = std::pair<unsigned long, unsigned long>;

std::mutex registryLock;
std::map<FileKey, int>& ShareRegistry() {
  static std::map<FileKey, int> registry;
  return registry;
}

bool DenyWriteHeld(unsigned long dev, unsigned long ino) {
  std::lock_guard<std::mutex> guard(registryLock);
  return ShareRegistry().count({dev, ino}) != 0;
}

void TakeDenyWrite(unsigned long dev, unsigned long ino) {
  std::lock_guard<std::mutex> guard(registryLock);
  ++ShareRegistry()[{dev, ino}];
}

void DropDenyWrite(unsigned long dev, unsigned long ino) {
  std::lock_guard<std::mutex> guard(registryLock);
  auto& reg = ShareRegistry();
  auto it = reg.find({dev, ino});
  if (it != reg.end() && --it->second <= 0) reg.erase(it);
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// "LPT1".."LPT9" or "PRN" in any case: the upper-case device name, else empty.
std::string PrinterName(const std::string& name) {
  std::string up;
  for (char c : name) up.push_back(Upper(c));
  if (up == "PRN") return up;
  if (up.size() == 4 && up.compare(0, 3, "LPT") == 0 && up[3] >= '1' && up[3] <= '9') return up;
  return {};
}

std::string PrinterPath(const std::string& device) {
  const char* v = std::getenv(device.c_str());
  if ((v == nullptr || *v == '\0') && device == "PRN") v = std::getenv("LPT1");
  return (v == nullptr) ? std::string() : std::string(v);
}

int OpenNoBlock(const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

constexpr const char* NotRegularText = "Not a regular file";

// A failed read: a handle that is not open is DOS's invalid handle, every
// other failure a read fault.
DosResult ReadFailure(int err, const std::string& name) {
  return DosResult(err == EBADF ? DosInvalidHandle : DosReadFault, err, name);
}

void ClearNoBlock(int fd) {
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

}  // namespace

DosFile::~DosFile() {
  Close();
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      pipePid_(std::exchange(other.pipePid_, -1)),
      spooled_(std::exchange(other.spooled_, false)),
      shareLocked_(std::exchange(other.shareLocked_, false)),
      dev_(other.dev_),
      ino_(other.ino_),
      name_(std::move(other.name_)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    pipePid_ = std::exchange(other.pipePid_, -1);
    spooled_ = std::exchange(other.spooled_, false);
    shareLocked_ = std::exchange(other.shareLocked_, false);
    dev_ = other.dev_;
    ino_ = other.ino_;
    name_ = std::move(other.name_);
  }
  return *this;
}

namespace {

// The output check: on the opened handle, before anything is written or
// truncated. isRegular tells a file from a device.
DosResult AdmitOutput(int fd, bool& isRegular) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return DosResultFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return DosResult(DosAccessDenied, EISDIR);
  if (!(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)))
    return DosResult(DosAccessDenied).Because(NotRegularText);
  if (DenyWriteHeld(st.st_dev, st.st_ino))
    return DosResult(DosSharingViolation).Because("It is the file shown");
  if (IsConsoleHandle(fd)) return DosResult(DosConsoleOutput).Because("It is the terminal");
  isRegular = S_ISREG(st.st_mode);
  return DosOk;
}

// Opens name with flags, non-blocking at first; the output check decides.
DosResult OpenAdmitted(const std::string& name, int flags, int& fd, bool& isRegular) {
  fd = OpenNoBlock(name, flags, 0666);
  if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDWR) {
    // A device or file we may write but not read (a printer port).
    fd = OpenNoBlock(name, (flags & ~O_ACCMODE) | O_WRONLY, 0666);
    if (fd < 0) errno = EACCES;
  }
  if (fd < 0) return NameFailure(name, errno);
  const DosResult r = AdmitOutput(fd, isRegular);
  if (r != DosOk) {
    ::close(fd);
    fd = -1;
    return r.About(name);
  }
  ClearNoBlock(fd);
  return DosOk;
}

// Opens a printer device for output: its path, else the spooler.
DosResult OpenPrinter(const std::string& device, int& fd, int& pid, bool& spooled) {
  const std::string path = PrinterPath(device);
  if (!path.empty()) {
    bool regular = false;
    return OpenAdmitted(path, O_WRONLY | O_APPEND | O_CREAT, fd, regular);
  }
  const DosResult r = StartSpooler(fd, pid);
  spooled = r == DosOk;
  return r;
}

}  // namespace

DosResult DosFile::OpenRead(const std::string& name) {
  Close();
  if (!IsHostName(name)) return NoHostName(name, DosFileNotFound);
  if (!PrinterName(name).empty())  // printers take output only
    return DosResult(DosAccessDenied).Because("A printer takes output only").About(name);
  const int fd = OpenNoBlock(name, O_RDONLY);
  if (fd < 0) return NameFailure(name, errno);
  struct stat st;
  DosResult refused = DosOk;
  if (::fstat(fd, &st) != 0)
    refused = DosResultFromErrno(errno);
  else if (S_ISDIR(st.st_mode))
    refused = DosResult(DosAccessDenied, EISDIR);
  else if (!S_ISREG(st.st_mode))
    refused = DosResult(DosAccessDenied).Because(NotRegularText);
  if (refused != DosOk) {
    ::close(fd);
    return refused.About(name);
  }
  ClearNoBlock(fd);
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  TakeDenyWrite(dev_, ino_);
  shareLocked_ = true;
  name_ = name;
  return DosOk;
}

DosResult DosFile::OpenReadWrite(const std::string& name) {
  return OpenOutput(name, false);
}

DosResult DosFile::Create(const std::string& name) {
  return OpenOutput(name, true);
}

// Both ways of writing: a printer is opened the same for either; a file is
// created and truncated (create) or must exist and keeps its bytes.
DosResult DosFile::OpenOutput(const std::string& name, bool create) {
  Close();
  if (!IsHostName(name)) return NoHostName(name, DosFileNotFound);
  const std::string printer = PrinterName(name);
  DosResult r;
  if (!printer.empty()) {
    r = OpenPrinter(printer, fd_, pipePid_, spooled_);
  } else {
    bool regular = false;
    r = OpenAdmitted(name, O_RDWR | (create ? O_CREAT : 0), fd_, regular);
    if (create && r == DosOk && regular && ::ftruncate(fd_, 0) != 0) {
      r = DosResultFromErrno(errno).About(name);
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (r == DosOk) name_ = name;
  return r;
}

DosResult DosFile::Close() {
  if (fd_ < 0) return DosFileNotOpen;
  DosResult r = DosOk;
  if (::close(fd_) != 0 && errno != EINTR) {
    const int err = errno;
    r = (err == EIO || err == ENOSPC || err == EDQUOT) ? DosResult(DosWriteFault, err, name_)
                                                       : DosResultFromErrno(err).About(name_);
  }
  fd_ = -1;
  if (shareLocked_) DropDenyWrite(dev_, ino_);
  shareLocked_ = false;
  dev_ = ino_ = 0;
  if (spooled_) {
    const DosResult ended = pipePid_ > 0 ? WaitForSpooler(pipePid_) : DosResult(DosGivenUp);
    if (r == DosOk) r = ended.About(name_);
  }
  pipePid_ = -1;
  spooled_ = false;
  name_.clear();
  return r;
}

DosResult DosFile::ReadAt(std::int64_t pos, void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return DosFileNotOpen;
  if (spooled_) return DosAccessDenied;
  if (pos < 0) return DosResult(DosReadFault, EINVAL, name_);
  auto* p = static_cast<char*>(buf);
  while (got < n) {
    const ssize_t k = ::pread(fd_, p + got, n - got, static_cast<off_t>(pos) + got);
    if (k < 0) {
      if (errno == EINTR) continue;
      return ReadFailure(errno, name_);
    }
    if (k == 0) break;
    got += static_cast<std::size_t>(k);
  }
  return DosOk;
}

DosResult DosFile::Read(void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return DosFileNotOpen;
  if (spooled_) return DosAccessDenied;
  auto* p = static_cast<char*>(buf);
  while (got < n) {
    const ssize_t k = ::read(fd_, p + got, n - got);
    if (k < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;  // a device with nothing to give
      return ReadFailure(errno, name_);
    }
    if (k == 0) break;
    got += static_cast<std::size_t>(k);
  }
  return DosOk;
}

DosResult DosFile::Write(const void* buf, std::size_t n) {
  if (fd_ < 0) return DosFileNotOpen;
  if (spooled_) return pipePid_ > 0 ? SendToSpooler(fd_, pipePid_, buf, n) : DosResult(DosGivenUp);
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t k = ::write(fd_, p + done, n - done);
    if (k < 0) {
      if (errno == EINTR) continue;
      return DosResult(errno == EBADF ? DosInvalidHandle : DosWriteFault, errno, name_);
    }
    if (k == 0) return DosResult(DosWriteFault).Because("Short write").About(name_);
    done += static_cast<std::size_t>(k);
  }
  return DosOk;
}

DosResult DosFile::Seek(std::int64_t pos) {
  if (fd_ < 0) return DosFileNotOpen;
  if (pos < 0) return DosAccessDenied;
  if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0)
    return DosResultFromErrno(errno).About(name_);
  return DosOk;
}

DosResult DosFile::SeekEnd(std::int64_t& newPos) {
  newPos = 0;
  if (fd_ < 0) return DosFileNotOpen;
  const off_t p = ::lseek(fd_, 0, SEEK_END);
  if (p < 0) {
    // Pipes and most devices have no end to seek to; DOS devices stayed put.
    if (errno == ESPIPE) return DosOk;
    return DosResultFromErrno(errno).About(name_);
  }
  newPos = p;
  return DosOk;
}

DosResult DosFile::Size(std::int64_t& size) const {
  size = 0;
  if (fd_ < 0) return DosFileNotOpen;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return DosResultFromErrno(errno).About(name_);
  if (S_ISREG(st.st_mode)) size = st.st_size;
  return DosOk;
}

DosResult DosFile::HeldSize(std::int64_t& size) {
  DosResult r = Size(size);
  if (r != DosOk || size == 0) return r;
  std::uint8_t last = 0;
  std::size_t got = 0;
  r = ReadAt(size - 1, &last, 1, got);
  if (r != DosOk || got == 1) return r;
  std::array<std::uint8_t, 4096> buffer;
  std::int64_t held = 0;
  while (held < size) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(size - held, buffer.size()));
    r = ReadAt(held, buffer.data(), want, got);
    if (r != DosOk) return r;
    held += static_cast<std::int64_t>(got);
    if (got < want) break;
  }
  size = held;
  return DosOk;
}

bool IsPrinterName(const std::string& name) {
  return !PrinterName(name).empty();
}

// Only a terminal counts: with standard input on /dev/null (a test run, a
// batch job) writing a block to /dev/null is still allowed.
bool IsConsoleHandle(int handle) {
  struct stat h;
  if (handle < 0 || ::fstat(handle, &h) != 0 || !S_ISCHR(h.st_mode) || !::isatty(handle))
    return false;
  for (int std : {0, 1}) {
    struct stat s;
    if (::fstat(std, &s) == 0 && S_ISCHR(s.st_mode) && s.st_rdev == h.st_rdev) return true;
  }
  // The controlling terminal by its own name, whatever the standard handles are.
  struct stat t;
  if (::stat("/dev/tty", &t) == 0 && S_ISCHR(t.st_mode) && t.st_rdev == h.st_rdev) return true;
  return false;
}

DosResult CopyFileService(const std::string& source, const std::string& target,
                          std::uint8_t* buffer, std::size_t size, CopyEnd* failedEnd) {
  CopyEnd ignored = CopyEnd::None;
  CopyEnd& end = failedEnd != nullptr ? *failedEnd : ignored;
  end = CopyEnd::None;
  if (buffer == nullptr || size == 0) return DosNotEnoughMemory;
  const auto failed = [&end](CopyEnd which, DosResult r) {
    end = which;
    return r;
  };
  DosFile in;
  DosResult r = in.OpenRead(source);
  if (r != DosOk) return failed(CopyEnd::Source, r);
  DosFile out;
  r = out.Create(target);
  if (r != DosOk) return failed(CopyEnd::Target, r);
  for (;;) {
    std::size_t got = 0;
    r = in.Read(buffer, size, got);
    if (r != DosOk) return failed(CopyEnd::Source, r);
    if (got == 0) break;
    r = out.Write(buffer, got);
    if (r != DosOk) return failed(CopyEnd::Target, r);
  }
  in.Close();
  r = out.Close();
  return r == DosOk ? r : failed(CopyEnd::Target, r);
}

namespace {

bool IsHiddenName(const std::string& name) {
  std::string s = name;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  const auto slash = s.rfind('/');
  const std::string last = (slash == std::string::npos) ? s : s.substr(slash + 1);
  return last.size() > 1 && last[0] == '.' && last != "..";
}

}  // namespace

DosResult GetFileAttributes(const std::string& name, std::uint8_t& attr) {
  attr = 0;
  if (!IsHostName(name)) return NoHostName(name, DosFileNotFound);
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return NameFailure(name, errno);
  if (S_ISDIR(st.st_mode)) {
    attr |= AttrDirectory;
  } else if (!S_ISREG(st.st_mode)) {
    attr |= AttrSystem;  // devices, FIFOs, sockets
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= AttrReadOnly;
  if (IsHiddenName(name)) attr |= AttrHidden;
  return DosOk;
}

bool FileAttrExists(const std::string& name) {
  std::uint8_t attr = 0;
  return GetFileAttributes(name, attr) == DosOk && (attr & (AttrDirectory | AttrVolume)) == 0;
}
