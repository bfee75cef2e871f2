// The listed lines as the file holds them: each line of a hit list copied
// whole, its line end included, as bytes (never converted), for writing
// the list to a file as a block is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "browser/file_window.h"
#include "browser/hit_store.h"
#include "browser/line_end_rule.h"

// Takes the next bytes; false stops the copy (a failed write).
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t n)>;

// Copies every line of the store through the sink; a line ends after its
// line end by the rule (compared after the mask), or at the file's end.
// False when a read failed or the sink stopped it.
bool CopyHitLines(FileWindow& file, HitStore& store, const LineEndRule& rule, std::uint8_t mask,
                  const ByteSink& sink);
