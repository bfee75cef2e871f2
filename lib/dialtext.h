// DIALTEXT: the message box, the info box and the text dialog in one include.
#pragma once

#include "lib/info_box.h"
#include "lib/message_box.h"
#include "lib/text_dialog.h"
