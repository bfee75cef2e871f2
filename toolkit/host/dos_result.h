// DOS result codes. Every host service reports failure as one of these,
// mapped from errno; none throws.
#pragma once

#include <cstdint>

using DosResult = std::uint16_t;

inline constexpr DosResult DosOk = 0;
inline constexpr DosResult DosFileNotFound = 2;
inline constexpr DosResult DosPathNotFound = 3;
inline constexpr DosResult DosTooManyOpenFiles = 4;
inline constexpr DosResult DosAccessDenied = 5;  // also a directory or device opened as a file
inline constexpr DosResult DosInvalidHandle = 6;
inline constexpr DosResult DosNotEnoughMemory = 8;
inline constexpr DosResult DosInvalidDrive = 15;
inline constexpr DosResult DosNoMoreFiles = 18;
inline constexpr DosResult DosSharingViolation = 32;
inline constexpr DosResult DosGivenUp = 83;  // the user gave up waiting for a device ("Fail")
inline constexpr DosResult DosReadFault = 100;
inline constexpr DosResult DosWriteFault = 101;  // also a full disk or a short write
inline constexpr DosResult DosFileNotOpen = 103;
// Not a DOS code: an output that would reach the terminal. DOS opened CON and
// left the console test to the program; the host refuses it at the open.
inline constexpr DosResult DosConsoleOutput = 7101;

DosResult DosResultFromErrno(int err);
