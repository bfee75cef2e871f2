// LAUNCHER on the terminal: takes the console, runs the menu, gives the
// terminal back and ends with the exit code that the calling shell script
// branches on. Without a terminal it says so on standard error and ends with
// 0, its error code; so does any failure that escapes the menu.
#include <cstdio>
#include <exception>

#include "launcher/launcher.h"
#include "toolkit/console.h"

int main(int argc, char** argv) {
  if (!StartConsole()) return 0;
  int code = 0;
  try {
    code = LauncherMain(argc, argv);
  } catch (const std::exception& e) {
    EndConsole();
    std::fprintf(stderr, "launcher: %s\n", e.what());
    return 0;
  }
  EndConsole();
  return code;
}
