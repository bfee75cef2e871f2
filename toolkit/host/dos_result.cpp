// errno -> DOS result codes. The host reports far more kinds of failure than
// DOS did; each is folded into the DOS code a DOS program would have seen for
// the same situation. Anything without a closer DOS meaning is "access denied",
// which the programs treat as a plain "cannot". The errno stays beside the
// code, so the system's own words for it are never lost.
#include "toolkit/host/dos_result.h"

#include <cerrno>
#include <cstring>

namespace {

DosCode CodeOfErrno(int err) {
  switch (err) {
    case 0:
      return DosOk;
    case ENOENT:
      return DosFileNotFound;
    case ENOTDIR:       // a level of the path is a file
    case ENAMETOOLONG:  // DOS gave "path not found" for a path it could not parse
    case ELOOP:
      return DosPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:  // DOS: creating a directory that exists
    case ENOTEMPTY:
      return DosAccessDenied;
    case EBADF:
      return DosInvalidHandle;
    case ENOMEM:
      return DosNotEnoughMemory;
    case ENXIO:
    case ENODEV:
      return DosInvalidDrive;
    case EBUSY:
    case EAGAIN:
      return DosSharingViolation;
    case EIO:
      return DosReadFault;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EPIPE:
      return DosWriteFault;
    default:
      return DosAccessDenied;
  }
}

const char* MeaningOf(DosCode code) {
  switch (code) {
    case DosOk:
      return "";
    case DosFileNotFound:
      return "File not found";
    case DosPathNotFound:
      return "Path not found";
    case DosTooManyOpenFiles:
      return "Too many open files";
    case DosAccessDenied:
      return "Access denied";
    case DosInvalidHandle:
      return "Invalid handle";
    case DosNotEnoughMemory:
      return "Not enough memory";
    case DosInvalidDrive:
      return "Invalid drive";
    case DosNoMoreFiles:
      return "No more files";
    case DosSharingViolation:
      return "Sharing violation";
    case DosGivenUp:
      return "Given up";
    case DosReadFault:
      return "Read fault";
    case DosWriteFault:
      return "Write fault";
    case DosFileNotOpen:
      return "File not open";
    case DosConsoleOutput:
      return "Output to the terminal";
    default:
      return "Error";
  }
}

}  // namespace

DosResult DosResult::About(std::string name) const {
  DosResult r = *this;
  r.name_ = std::move(name);
  return r;
}

DosResult DosResult::Because(const char* reason) const {
  DosResult r = *this;
  r.reason_ = reason;
  return r;
}

std::string DosResult::Text() const {
  if (code_ == DosOk) return {};
  if (errno_ != 0) return std::strerror(errno_);
  if (reason_ != nullptr) return reason_;
  return MeaningOf(code_);
}

std::ostream& operator<<(std::ostream& out, const DosResult& r) {
  out << r.Code();
  if (r.Code() != DosOk) out << " (" << r.Text() << ")";
  return out;
}

DosResult DosResultFromErrno(int err) {
  return DosResult(CodeOfErrno(err), err);
}
