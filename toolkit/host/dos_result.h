// The host layer's one error type. Every host service reports failure as a
// DosResult, none throws: the DOS result code that the programs show and
// test, mapped from errno, with the errno itself (0 where the failure is a
// rule of the host layer's own, such as a directory opened as a file) and
// the name the failure concerns. So a caller that must say why (a line on
// standard error) takes the reason from the failure it got, never from a
// second attempt.
//
// A DosResult stands where a DOS code stood: it is made from a code, reads
// as its code (compares, switches, adds) and keeps errno and name beside it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

using DosCode = std::uint16_t;

inline constexpr DosCode DosOk = 0;
inline constexpr DosCode DosFileNotFound = 2;
inline constexpr DosCode DosPathNotFound = 3;
inline constexpr DosCode DosTooManyOpenFiles = 4;
inline constexpr DosCode DosAccessDenied = 5;  // also a directory or device opened as a file
inline constexpr DosCode DosInvalidHandle = 6;
inline constexpr DosCode DosNotEnoughMemory = 8;
inline constexpr DosCode DosInvalidDrive = 15;
inline constexpr DosCode DosNoMoreFiles = 18;
inline constexpr DosCode DosSharingViolation = 32;
inline constexpr DosCode DosGivenUp = 83;  // the user gave up waiting for a device ("Fail")
inline constexpr DosCode DosReadFault = 100;
inline constexpr DosCode DosWriteFault = 101;  // also a full disk or a short write
inline constexpr DosCode DosFileNotOpen = 103;
// Not a DOS code: an output that would reach the terminal. DOS opened CON and
// left the console test to the program; the host refuses it at the open.
inline constexpr DosCode DosConsoleOutput = 7101;

class DosResult {
 public:
  DosResult() = default;
  // A failure by a rule of the host's own, or success.
  DosResult(DosCode code)
      : code_(code) {}  // NOLINT(google-explicit-constructor): reads as its code
  // A failure the system reported with errno err.
  DosResult(DosCode code, int err, std::string name = {})
      : code_(code), errno_(err), name_(std::move(name)) {}

  operator DosCode() const { return code_; }  // NOLINT(google-explicit-constructor)
  DosCode Code() const { return code_; }
  int Errno() const { return errno_; }
  const std::string& Name() const { return name_; }

  // The same failure, concerning name.
  DosResult About(std::string name) const;
  // The same failure with the host's own reason (when there is no errno):
  // a static text such as "Not a regular file".
  DosResult Because(const char* reason) const;

  // Why, in the system's words: the text of errno ("No such file or
  // directory"), else the host's own reason, else the DOS code's meaning
  // ("Sharing violation"); empty for success.
  std::string Text() const;

 private:
  DosCode code_ = DosOk;
  int errno_ = 0;
  const char* reason_ = nullptr;
  std::string name_;
};

std::ostream& operator<<(std::ostream& out, const DosResult& r);

// The DOS code a DOS program would have seen for errno err, with err kept.
DosResult DosResultFromErrno(int err);
