#include <gtest/gtest.h>

#include "toolkit/terminal/mouse.h"

namespace {

// A screen mask of 0 gives a pointer wholly made of the cursor mask: the
// shape the programs set (attribute and character).
TEST(MousePointer, TheShapeIsTheCursorMask) {
  SetMousePointer(0, 0x4F04);
  EXPECT_EQ(MousePointerShape(), 0x4F04);
  SetMousePointer(0x77FF, 0x7700);
  EXPECT_EQ(MousePointerShape(), 0x7700);
}

}  // namespace
