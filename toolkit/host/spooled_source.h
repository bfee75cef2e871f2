// An input spooled as it arrives (spooled_input.h) as the browser's byte
// source: its size now is what has arrived, so it grows while it is shown;
// it reads what has arrived, never more, and tells the line-end bytes that
// the spool counted among them. The spool is not owned: it lives while the
// source is read.
#pragma once

#include <string>

#include "toolkit/host/byte_source.h"
#include "toolkit/host/spooled_input.h"

class SpooledSource final : public ByteSource {
 public:
  // name: what the title shows ("(standard input)", a FIFO's name).
  SpooledSource(const SpooledInput& spool, std::string name)
      : spool_(spool), name_(std::move(name)) {}

  DosResult ReadAt(std::int64_t pos, void* buffer, std::size_t n, std::size_t& got) override {
    return spool_.ReadAt(pos, buffer, n, got);
  }
  DosResult SizeNow(std::int64_t& size) override {
    counted_ = spool_.Counted();
    size = counted_.size;
    return DosOk;
  }
  CountedLineEnds LineEndsCounted() const override { return counted_; }
  // The unlinked spool file: no name of an output can reach it.
  SourceIdentity Identity() const override;
  const std::string& Name() const override { return name_; }
  const SpooledInput& Spool() const { return spool_; }

 private:
  const SpooledInput& spool_;
  std::string name_;
  CountedLineEnds counted_;  // at the last SizeNow
};
