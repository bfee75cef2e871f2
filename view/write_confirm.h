// Writing a marked block onto a file that exists already: the " Caution! "
// question (overwrite, append or cancel) and the append itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/host/dos_file.h"
#include "toolkit/host/pstring.h"

class Browser;

// Answers of WriteConfirmDialog.
inline constexpr std::uint8_t WriteCancel = 0;
inline constexpr std::uint8_t WriteOverwrite = 1;
inline constexpr std::uint8_t WriteAppend = 2;  // " Over&lay "

// Asks what to do with the existing file fileName (taken whole, shown
// shortened); WriteOverwrite at once, without asking, when it does not
// exist.
std::uint8_t WriteConfirmDialog(const PString& fileName);

// The append copies this many bytes per write (its buffer, from the heap).
inline constexpr std::size_t AppendChunk = BulkCopySize;

// Appends the browser's block (from the position of BlockBegin up to, not
// including, that of BlockEnd), or the hit list's lines while the browser
// writes them (WriteHitLines), to the end of the existing file fileName,
// taken whole. Every failure
// (open, write, close) gives the one box "An Error occured by adding Data!";
// a failed write stops the copy. The file being browsed is refused (the
// browser holds it open denying others write access).
void AppendBlockToFile(const PString& fileName, Browser& browser);
