// Standard output and standard error.
//
// Design note: both go through stdio, as the closing line of the exit screen
// does, so that their order is kept. A line on standard error is written
// with one call, so it is not torn apart by another writer. Control bytes
// are escaped: C0 controls and DEL, and the C1 controls in their UTF-8 form
// (0xC2 0x80..0x9F), which a terminal would take as commands; other bytes
// of a file name (UTF-8 letters) stay as they are.
#include "toolkit/host/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void AppendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + ((byte >> 6) & 7));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

int WriteStandardOutput(std::string_view text) {
  errno = 0;
  const std::size_t n = std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || n != text.size() || std::ferror(stdout)) {
    const int err = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return err;
  }
  return 0;
}

std::string ErrorLineText(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto byte = static_cast<unsigned char>(message[i]);
    const auto next = i + 1 < message.size() ? static_cast<unsigned char>(message[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      AppendOctal(line, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendOctal(line, byte);
      AppendOctal(line, next);
      ++i;
    } else {
      line += static_cast<char>(byte);
    }
  }
  line += '\n';
  return line;
}

void WriteErrorLine(std::string_view program, std::string_view message) {
  WriteStandardError(ErrorLineText(program, message));
}

std::string ErrnoText(int err) {
  return std::strerror(err);
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) != 0;
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

void WriteStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void EndProgram(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}
