// The print spooler behind a printer without a path: `lp` from PATH, fed
// through a socket pair. DosFile uses it; nothing else needs to.
//
// Waiting for the spooler (a full socket while sending, its end after the
// last byte) never blocks for good: every 100 ms of waiting the give-up hook
// is asked, which the layers above install (the toolkit's Esc test,
// device_wait.h). Giving up ends the spooler and fails the job with
// DosGivenUp.
#pragma once

#include <cstddef>

#include "toolkit/host/dos_result.h"

// True when the user gives up the job being waited for. Called only while
// the host waits; must not throw.
using SpoolerGiveUpHook = bool (*)();
// nullptr (the default): wait as long as the spooler takes.
void SetSpoolerGiveUpHook(SpoolerGiveUpHook hook);

// Starts the spooler; fd is where its data goes. DosFileNotFound when there
// is no spooler on PATH (as DOS with no printer).
DosResult StartSpooler(int& fd, int& pid);
// Sends n bytes; DosWriteFault when the spooler is gone, DosGivenUp (pid is
// then -1, the spooler ended) when the user gave up while it would not take
// them.
DosResult SendToSpooler(int fd, int& pid, const void* data, std::size_t n);
// After its input was closed: waits for the spooler's end. DosOk when it
// exited with 0, DosWriteFault for any other end, DosGivenUp when the user
// gave up waiting (the spooler is ended then). pid is -1 afterwards.
DosResult WaitForSpooler(int& pid);
