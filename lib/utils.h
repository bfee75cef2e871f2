// The library's utilities for files, strings and dates, in one include.
#pragma once

#include "lib/dates.h"
#include "lib/files.h"
#include "lib/paths.h"
#include "lib/text_utils.h"
