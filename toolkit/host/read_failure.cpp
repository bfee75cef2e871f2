// The reason a file cannot be read. The file is opened the way the readers
// open it (non-blocking first, so a FIFO cannot hang), and closed again; the
// result is the reason, not a handle, so a reader keeps its own DOS codes.
#include "toolkit/host/read_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/host/host_name.h"

std::string ReadFailureText(const std::string& name) {
  if (!IsHostName(name)) return std::strerror(ENOENT);
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::strerror(errno);
  struct stat st;
  std::string text;
  if (::fstat(fd, &st) != 0) {
    text = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    text = std::strerror(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    text = "Not a regular file";
  }
  ::close(fd);
  return text;
}
