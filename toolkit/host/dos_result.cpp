// errno -> DOS result codes. The host reports far more kinds of failure than
// DOS did; each is folded into the DOS code a DOS program would have seen for
// the same situation. Anything without a closer DOS meaning is "access denied",
// which the programs treat as a plain "cannot".
#include "toolkit/host/dos_result.h"

#include <cerrno>

DosResult DosResultFromErrno(int err) {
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
