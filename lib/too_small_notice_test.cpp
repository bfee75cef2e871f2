/*
 * Checks the least screen height RowsToFit reports for a window whose place may depend on the
 * rows, 0 where none fits.
 */
#include "lib/too_small_notice.h"

#include <gtest/gtest.h>

#include <functional>

#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

TEST(RowsToFit, TheFewestRowsOnWhichTheWindowStandsWhereItIsPlaced) {
  const struct {
    const char* what;
    std::function<Rect(int)> place;
    int want;
  } cases[] = {
      {"fixed rows",
       [](int) {
         return Rect{20, 8, 60, 17};
       },
       17},
      {"centred",
       [](int rows) {
         // With 20 rows the bottom is 10 + 11 = 21, one too low; with 21 it is 21 and fits.
         return Rect{5, rows / 2 - 9, 75, rows / 2 + 11};
       },
       21},
      {"on the last rows",
       [](int rows) {
         // One row would put the bottom at 0, above the top.
         return Rect{1, 1, 80, rows - 1};
       },
       2},
      {"too wide",
       [](int) {
         return Rect{0, 2, 81, 10};
       },
       0},
      {"above the screen",
       [](int) {
         // The top stays at 0 whatever the height.
         return Rect{1, 0, 80, 5};
       },
       0},
  };
  VirtualScreen vs(25);
  for (const auto& c : cases) EXPECT_EQ(RowsToFit(c.place), c.want) << c.what;
}

}  // namespace
