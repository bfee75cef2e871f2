// The characters that ignoring case takes for one another: those that
// Unicode's simple case folding (SimpleCaseFold, unicode_text.h) takes to
// the same character. A search that ignores case matches a typed character
// by any of them, so "ΚΑΛΗΜΈΡΑ" finds "Καλημέρα" and "k" the Kelvin sign.
//
// The folding says where each character goes; the way back is found once, on
// first use, by asking it of every code point, so nothing here is a table
// of our own.
#pragma once

#include <vector>

// cp and every character that folds as it does, in code point order.
std::vector<char32_t> CaseVariants(char32_t cp);
