/*
 * Checks that Video() hands out whichever service SetVideoService was last given, and that a null
 * pointer brings back the default, which reports zero rows even after a font load.
 */
#include "toolkit/host/video.h"

#include <gtest/gtest.h>

namespace {

class FakeVideo : public VideoService {
 public:
  bool CanLoadFonts() const override { return true; }
  bool IsVga() const override { return true; }
  void LoadUserFont(std::uint8_t, std::uint8_t bytesPerChar, std::uint16_t, std::uint16_t, bool,
                    const std::uint8_t*) override {
    // Integer division: 400 / 14 gives 28, the count expected below.
    rows = 400 / bytesPerChar;
  }
  int LoadedFontRows() const override { return rows; }
  int rows = 0;
};

TEST(VideoTest, TerminalLoadsNoFontAndStandInReplacesIt) {
  EXPECT_FALSE(Video().CanLoadFonts());
  EXPECT_FALSE(Video().IsVga());
  const std::uint8_t pattern[14] = {};
  Video().LoadUserFont(0, 14, 1, 0, true, pattern);
  EXPECT_EQ(Video().LoadedFontRows(), 0);

  FakeVideo fake;
  SetVideoService(&fake);
  EXPECT_EQ(&Video(), &fake);
  Video().LoadUserFont(0, 14, 1, 0, true, pattern);
  EXPECT_EQ(Video().LoadedFontRows(), 28);

  // The installed service outlives the test, so leaving the local fake there would keep a dangling
  // pointer.
  SetVideoService(nullptr);
  EXPECT_FALSE(Video().CanLoadFonts());
  EXPECT_EQ(Video().LoadedFontRows(), 0);
}

}  // namespace
