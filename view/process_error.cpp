#include "view/process_error.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/terminal/mouse.h"

void ShowProcessError() {
  MessageBox("An Error occured by excuting Process!", "  ", "Please check entry and retry!", "",
             ColorKindRed);
  MouseOn();
}
