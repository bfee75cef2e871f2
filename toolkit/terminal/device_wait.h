// Waiting for a device (the print spooler) is a wait of the program like any
// other: the screen is brought up to date, and Esc gives up the job. Keys
// typed meanwhile are dropped, as DOS's dialogs threw type-ahead away: they
// were typed at a box that takes none, not at what comes after it.
#pragma once

// Installs the Esc test into the host layer for the program's session (the
// console, the virtual screen); Remove takes it out again.
void InstallDeviceWaitKeys();
void RemoveDeviceWaitKeys();
