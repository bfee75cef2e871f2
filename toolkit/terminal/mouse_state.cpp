// The mouse variables (see mouse_state.h).
#include "toolkit/terminal/mouse_state.h"

int MouseRow = 1;
int MouseColumn = 1;
int MouseRepeatTicks = 1;
