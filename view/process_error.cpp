/*
 * Reports a failed operation in a red box, then turns the mouse pointer on again.
 */
#include "view/process_error.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/terminal/mouse.h"

PString ProcessErrorText() {
  return "An Error occured by excuting Process!";
}

void ShowProcessError() {
  MessageBox(ProcessErrorText(), "  ", "Please check entry and retry!", "", ColorKindRed);
  MouseOn();
}
