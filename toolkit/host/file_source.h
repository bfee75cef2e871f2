// The host's regular file as a byte source: opened read-only with DOS's
// deny-write share mode (DosFile::OpenRead), read with pread and preadv.
//
// Its size now is the file's size, which grows with the file; a file of the
// kernel's that states more than it holds (/sys: 4096 bytes stated, a few
// held) has the size it held when it was opened (DosFile::HeldSize).
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/host/byte_source.h"
#include "toolkit/host/dos_file.h"

class FileSource final : public ByteSource {
 public:
  // Opens name (used as given) read-only; regular files only.
  DosResult Open(const std::string& name);
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }

  DosResult ReadAt(std::int64_t pos, void* buffer, std::size_t n, std::size_t& got) override {
    return file_.ReadAt(pos, buffer, n, got);
  }
  DosResult ReadPieces(std::int64_t pos, const ReadPiece* pieces, std::size_t count,
                       std::size_t& got) override;
  DosResult SizeNow(std::int64_t& size) override;
  SourceIdentity Identity() const override { return {file_.Device(), file_.Inode()}; }
  const std::string& Name() const override { return file_.Name(); }

 private:
  DosFile file_;
  std::int64_t held_ = -1;  // a kernel file's held size; -1 for a file that holds its size
};
