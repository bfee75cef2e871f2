/*
 * Runs a table of errno values through DosResultFromErrno and compares the DOS code that each one
 * yields.
 */
#include "toolkit/host/dos_result.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(DosResult, ErrnoMapping) {
  // EINVAL has no case of its own in the switch, so its row exercises the default.
  const struct {
    int err;
    DosResult want;
  } cases[] = {
      {0, DosOk},
      {ENOENT, DosFileNotFound},
      {ENOTDIR, DosPathNotFound},
      {ENAMETOOLONG, DosPathNotFound},
      {EMFILE, DosTooManyOpenFiles},
      {ENFILE, DosTooManyOpenFiles},
      {EACCES, DosAccessDenied},
      {EPERM, DosAccessDenied},
      {EISDIR, DosAccessDenied},
      {EEXIST, DosAccessDenied},
      {EBADF, DosInvalidHandle},
      {ENOMEM, DosNotEnoughMemory},
      {ENODEV, DosInvalidDrive},
      {EBUSY, DosSharingViolation},
      {EIO, DosReadFault},
      {ENOSPC, DosWriteFault},
      {EDQUOT, DosWriteFault},
      {EINVAL, DosAccessDenied},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row.
  for (const auto& c : cases) EXPECT_EQ(DosResultFromErrno(c.err), c.want) << "errno " << c.err;
}
