// VIEW on the terminal: takes the console, runs VIEW and gives the terminal
// back. Without a terminal on standard input and output it says so on
// standard error and ends with exit code 1.
#include <cstdio>
#include <exception>
#include <string>

#include "toolkit/console.h"
#include "view/view_main.h"

int main(int argc, char** argv) {
  std::string message;
  if (!StartConsole(message)) {
    std::fprintf(stderr, "view: %s\n", message.c_str());
    return 1;
  }
  int code = 1;
  try {
    code = ViewMain(argc, argv);
  } catch (const std::exception& e) {
    EndConsole();
    std::fprintf(stderr, "view: %s\n", e.what());
    return 1;
  }
  EndConsole();
  return code;
}
