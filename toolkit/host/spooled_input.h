// Input that cannot be read at a position (a pipe, a FIFO, a character
// device, a file whose size says 0 such as /proc/cpuinfo), made readable at
// any position while it still arrives.
//
// A reader thread copies the bytes, as they come, into an unlinked temporary
// file (temp_file.h) through one fixed buffer, so memory stays the same
// whatever the input's size, and counts their line-end bytes on the way
// (line_end_count.h), so that the browser numbers the lines of gigabytes
// without reading them again. The spool's reader asks at any time how many
// bytes have arrived, whether the input has ended, and whether spooling
// failed and why; it reads with pread from the spool file, never past what
// has arrived. A failure to write the spool (a full disk) keeps what was
// written readable and leaves the input unfinished, never complete. Close
// stops the reader at once, even while the input sends nothing, and closes
// the input, so that its producer gets a broken pipe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "toolkit/host/dos_result.h"
#include "toolkit/host/line_end_count.h"
#include "toolkit/host/page_aligned.h"
#include "toolkit/host/temp_file.h"

// The input on handle is one to spool: a pipe, a FIFO, a socket, a character
// device other than a terminal, or a regular file whose size says 0 (which
// may hold bytes, as the kernel's files do; a truly empty one ends at once
// with 0 bytes).
bool InputNeedsSpool(int handle);

// Opens name as an input to spool: read-only, non-blocking, so that a FIFO
// without a writer does not hang the open. The handle, or -1 with err set to
// the errno.
int OpenSpoolInput(const std::string& name, int& err);

// How the reader thread writes the spool: up to n bytes at pos into the file
// on handle; the count written, or -1 with errno set. pwrite by default;
// tests give one that fails as a full disk does.
using SpoolWriter =
    std::function<long(int handle, const void* data, std::size_t n, std::int64_t pos)>;

struct SpoolStatus {
  std::int64_t size = 0;     // the bytes arrived, all readable
  bool ended = false;        // the input has ended: size is all of it
  int error = 0;             // the errno that stopped spooling; 0: none
  bool writeFailed = false;  // it came from writing the spool, else from reading the input
  // More may still come.
  bool Arriving() const { return !ended && error == 0; }
};

class SpooledInput {
 public:
  SpooledInput();
  explicit SpooledInput(SpoolWriter writer);
  ~SpooledInput();
  SpooledInput(const SpooledInput&) = delete;
  SpooledInput& operator=(const SpooledInput&) = delete;

  // Starts spooling the input on handle, which the spool owns from now on
  // (closed by Close; at once when Start fails). The producer gets a broken
  // pipe on Close only when no other handle of the input stays open: the
  // caller gives up its others (standard input is pointed elsewhere).
  // False when the temporary file cannot be made: StartError() is the errno
  // (also the status's error, as a failure to write the spool), Directory()
  // the directory tried.
  bool Start(int handle);
  int StartError() const { return startError_; }
  const std::string& Directory() const { return spool_.Directory(); }

  // Stops the reader, closes the input and gives the spool back. Nothing can
  // be read after it.
  void Close();
  bool IsOpen() const { return spool_.IsOpen(); }

  SpoolStatus Status() const;
  std::int64_t Size() const { return size_.load(std::memory_order_acquire); }
  // What has arrived, its size and its line-end bytes, as one snapshot:
  // the bytes written, each counted once (also what a full disk left).
  CountedLineEnds Counted() const;
  // Waits until more than known bytes have arrived, the input has ended or
  // spooling has failed, or timeoutMs have passed; the status then. At once
  // when the spool is closed.
  SpoolStatus WaitForMore(std::int64_t known, int timeoutMs) const;

  // Positional read of what has arrived: got < n at the present end. Safe
  // from several threads at once (the parallel walks); the rest of the
  // spool belongs to the thread that started it.
  DosResult ReadAt(std::int64_t pos, void* buf, std::size_t n, std::size_t& got) const;
  // The spool file, for readers of their own (pread, never past Size()).
  int Handle() const { return spool_.Handle(); }
  // A name that opens the spool file anew (it has none of its own), for a
  // copy of everything that has arrived (printing it whole).
  std::string ReopenName() const;

  // The reader thread's one buffer.
  static constexpr std::size_t BufferSize = 128 * 1024;

 private:
  void Run();
  // Writes the piece the buffer holds at the spool's end, counting what
  // was written; false when writing failed (the status then says why).
  bool WritePiece(std::size_t n);
  void Publish();
  void Finish(bool ended, int error, bool writeFailed);
  void WriteBehindRun();

  SpoolWriter writer_;
  TempFile spool_;
  int input_ = -1;  // the reader thread's while it runs
  int wake_ = -1;   // an eventfd that Close signals
  int startError_ = 0;
  PageAlignedBytes buffer_;
  CountedLineEnds written_;  // the reader thread's: what is in the spool file
  std::thread reader_;

  std::atomic<std::int64_t> size_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  CountedLineEnds counted_;  // these four under mutex_
  bool ended_ = false;
  int error_ = 0;
  bool writeFailed_ = false;

  // Write-behind (see the design note): the bytes below behindTo_ may go to
  // the disk; its thread has handed them up to behindDone_.
  std::thread writeBehind_;
  std::mutex behindMutex_;
  std::condition_variable behindChanged_;
  std::int64_t behindTo_ = 0;  // these two under behindMutex_
  bool behindStop_ = false;
  std::int64_t behindDone_ = 0;  // the write-behind thread's
};
