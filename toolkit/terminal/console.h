// The session of a program on its terminal: StartConsole takes the terminal
// (raw mode, alternate screen, mouse reporting) and sets up the screen and
// input, with the Esc delay that ESCDELAY gives; EndConsole gives everything
// back. Ending twice is harmless, and the
// terminal is also given back if the program ends some other way.
#pragma once

#include <string>

// False when standard output is not a terminal, when no terminal gives the
// keys (standard input, else /dev/tty) or when it cannot be set up; message
// then says why. The overload writes the message to
// standard error.
bool StartConsole(std::string& message);
bool StartConsole();
void EndConsole();
bool ConsoleActive();
