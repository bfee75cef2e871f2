// The browser's default key table and the command set over it.
//
// The table is module data for the whole run, in the toolkit's byte form
// (key_table.h): 60 default entries in 228 bytes (the end byte included) and
// room for 260, so 32 bytes are left for bindings added at run time. The
// application adds its keys through BrowseCommands (BindKey); every command
// set built over the table sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "browser/command_codes.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/key_table.h"

inline constexpr std::size_t BrowseKeyTableRoom = 260;

// The table's default bytes (without the free room).
std::span<const std::uint8_t> DefaultBrowseKeys();
// The module's key table (built with the default entries on first use).
KeyTable& BrowseKeyTable();
// The module's command set over BrowseKeyTable; valid after InitBrowseCommands.
extern CommandSet BrowseCommands;

// Builds BrowseCommands over the key table (CreateCommandSet with room 260).
void InitBrowseCommands();
// Puts the table back to its default entries and rebuilds BrowseCommands
// (program start; tests).
void ResetBrowseCommands();
