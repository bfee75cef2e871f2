// VIEW's text-search dialog: one dialog with the search text and two check
// boxes in place of the browser's two plain prompts (text, then option
// letters).
#pragma once

#include <functional>

#include "browser/search_pattern.h"  // before the flag that shares its type's name
#include "toolkit/host/pstring.h"

// The search options, kept for the whole run: the check boxes show and change
// them, so a choice stays for the next search and the next file.
extern bool SearchFromTop;     // always true: option letter G
extern bool SearchIgnoreCase;  // "ignore Case": option letter U
extern bool SearchBackwards;   // "backwards  ": option letter B
extern bool SearchPattern;     // "regular eXpression": option letter X

// Once per run: from the top on, ignoring case, forwards.
void SetSearchDefaults();

// The option letters of the flags: G, then U, B and X as set.
PString SearchOptionLetters();

// Says whether a pattern compiles (with "ignore Case" as ticked), showing
// the box with the reason where it does not.
using PatternCheck = std::function<bool(const PString& text, bool ignoreCase)>;

// Edits text (the browser's search text, UTF-8, at most 30 characters). True when the
// user confirmed a non-empty text; options then holds the option letters (G,
// then U, B and X as ticked). A pattern that the check refuses leaves the
// dialog open with the text. Esc or Cancel empty the text.
bool SearchDialog(PString& text, PString& options, const PatternCheck& check = nullptr);
