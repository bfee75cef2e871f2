/*
 * Completes a file name on a copy, returning the copy unchanged where no extension applies.
 */
#include "toolkit/dialogs/default_extension.h"

PString AddDefaultExtension(std::string_view name, std::string_view ext) {
  PString result(name);
  if (ext.empty() || name.empty() || name.back() == '/') return result;
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Searching from index 1 skips a leading dot: "/tmp/.profile" gets the extension, "a.b.c" does
  // not.
  if (last.find('.', 1) != std::string_view::npos) return result;
  result += '.';
  result += ext;
  return result;
}
