// VIEW's sort-order dialog behind the file dialog's Sort button: by name,
// by size or by time.
#pragma once

#include "toolkit/dialogs/dir_list.h"

// True and the chosen order when the user pressed Ok; the choice starts on
// "by Name" every time.
bool SortOrderDialog(DirOrder& order);
