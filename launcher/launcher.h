// LAUNCHER: start-up, the menu dialog and the exit code. The program reads a
// menu configuration (menu_config.h), shows its entries as a one-choice
// dialog over the desktop and ends with the number of the chosen entry, on
// which the calling shell script branches; 0 is Quit, Back or an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/command_line.h"
#include "toolkit/host/pstring.h"
#include "toolkit/windows/commands.h"

// The configuration read without arguments (a root-level path on the host).
inline constexpr char DefaultMenuConfigName[] = "/SERVICE/LAUNCHER.CFG";
// Argument 1 is cut to the host's path limit (DOS cut it to 79 characters;
// on the host a configuration may lie deeper than that).
inline constexpr std::size_t MenuConfigNameLength = 4096;

inline constexpr CommandCode CmdStartEntry = 201;  // Start, or Enter
inline constexpr CommandCode CmdQuitMenu = 202;    // Quit or back

// The name, the usage (--help) and so the version line of LAUNCHER.
extern const ProgramAbout LauncherAbout;

// Path of the configuration file, as given (names are not upper-cased).
extern PString MenuConfigName;
// A sub-menu: the second button reads "&back" instead of "&Quit".
extern bool BackMode;

// Whether a configuration name passes the ".CFG" test: ".CFG" occurs
// anywhere in it, whatever the case.
bool NamesMenuConfig(const PString& name);

// Shows the menu read into Menu over the desktop and returns the number of
// the chosen entry, 0 when the user quit or went back or the dialog failed.
// failure: why the menu could not be shown or failed; empty otherwise.
std::uint8_t RunMenu(std::string& failure);
std::uint8_t RunMenu();

// The whole program on the toolkit's current screen: start-up, the notice
// or error box, or the menu; returns the exit code. failure: the reason
// behind a box that ended the run, with the file's name (for the line on
// standard error once the terminal is given back); empty after a choice,
// Quit or Back.
int LauncherMain(int argc, char** argv, std::string& failure);
int LauncherMain(int argc, char** argv);
