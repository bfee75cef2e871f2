/*
 * Moves standard input to a handle of its own, and tells by file type and size which names need a
 * spool.
 */
#include "toolkit/host/standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int TakeStandardInput(int& err) {
  // At least 3, so the copy cannot take the number of a standard stream that happens to be closed.
  const int input = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
  if (input < 0) {
    err = errno;
    return -1;
  }
  int replacement = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (replacement < 0) replacement = ::open("/dev/null", O_RDONLY);
  if (replacement >= 0) {
    ::dup2(replacement, 0);
    if (replacement != 0) ::close(replacement);
  }
  return input;
}

bool NameNeedsSpool(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return true;
  if (S_ISCHR(st.st_mode)) {
    // A terminal is a keyboard, not an input to show.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;  // opening it again says why
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    return !terminal;
  }
  // An empty file matches too; its spool simply ends at 0 bytes.
  return S_ISREG(st.st_mode) && st.st_size == 0;
}
