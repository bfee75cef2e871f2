// The last search as a pattern matcher, for the walks that take one (the
// hit list, every hit on the screen, a pattern search): a typed text is
// matched as the byte search matches it (PatternOptions::literal: U by the
// upper-case table, or by Unicode's simple case folding while the text is
// read as UTF-8), a typed pattern stays as typed, U ignoring case as the
// engine does; the file's state gives the rest (its line-end rule, the 7-bit mask,
// UTF-8 while the text is read decoded).
#pragma once

#include <string>
#include <string_view>

#include "browser/line_model.h"
#include "browser/pattern_matcher.h"

// The pattern that matches the text and nothing else.
std::string LiteralPattern(std::string_view text);

// The options for the file as the line model reads it now.
PatternOptions PatternOptionsFor(const LineModel& lines, bool ignoreCase);

// False with the engine's reason for a pattern that does not compile (a
// text always does).
bool CompileSearch(const LineModel& lines, std::string_view text, bool isPattern, bool ignoreCase,
                   PatternMatcher& matcher, PatternError& error);
