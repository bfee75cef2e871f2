/*
 * Takes device and inode from the spool's open handle; without one, the identity is empty.
 */
#include "toolkit/host/spooled_source.h"

#include <sys/stat.h>

SourceIdentity SpooledSource::Identity() const {
  struct stat st;
  if (spool_.Handle() < 0 || ::fstat(spool_.Handle(), &st) != 0) return {};
  return {static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino)};
}
