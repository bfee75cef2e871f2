// The default-extension rule of the toolkit's file-name prompts: a name whose
// last level has no extension gets "." and the default extension; a name with
// one, an empty name, a name ending in "/" and an empty default stay as they
// are. A leading dot (a hidden file such as ".profile") is not an extension.
#pragma once

#include <string_view>

#include "toolkit/host/pstring.h"

PString AddDefaultExtension(std::string_view name, std::string_view ext);
