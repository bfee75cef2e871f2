// The required literal of a pattern: a run of bytes that every match of it
// holds, so that the byte search (PatternFinder) can find the few lines worth
// giving to the engine, as grep does.
//
// The pattern is read as the engine reads it (no extended mode), left to
// right at its top level: a plain character, or an escaped punctuation mark
// or control letter (\t \n \r \f \e \a), joins the current run; a quantifier
// that allows none (* ? {0,..}) takes its character out of the run, one that
// allows more (+ {2,..}) keeps it but ends the run after it; every other
// item (a class, a dot, an anchor, a group, any other escape) ends the run.
// An alternation at the top level, an option setting such as (?i) and a
// leading verb such as (*UTF) mean no literal at all. The longest run wins;
// of equal ones the one with more letters, since blanks, digits and
// punctuation are common in text (then the first).
//
// Ignoring case, the byte search folds ASCII letters only; so where the
// engine folds more (Unicode text: k and s also match the Kelvin sign and the
// long s, and every letter beyond ASCII has its own cases) those letters end
// the run too. The literal is then matched without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

// pattern: as the engine compiles it (UTF-8 when utf8). "" when none.
std::string RequiredLiteral(std::string_view pattern, bool ignoreCase, bool utf8);
