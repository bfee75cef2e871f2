/*
 * Tests the font loader against a font file built in memory and a video service that records what
 * it is given instead of changing a real character set. The fixture installs that service and then
 * runs InitFontLoader, so each test starts with FontMode 2, as on a VGA with 25 rows. Some tests
 * call ReadFontFile directly to check the file layout; the others go through LoadScreenFont and
 * look at the recorded loads, FontMode and ScreenRows. The service pointer, FontMode and the mouse
 * cursor character are global, so TearDown sets them up afresh.
 */
#include "lib/font_loader.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/colors.h"
#include "lib/paths.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/video.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

// Offsets of the character sets in the font file, modes 3 to 9.
constexpr int SetOffsets[] = {19, 4116, 8214, 12312, 16410, 20508, 24606};
// Heights written for modes 5 to 9.
constexpr std::uint8_t Heights[] = {14, 12, 10, 9, 8};

// The cast keeps the low 8 bits: mode 5 starts at 185, and at i = 100 the sum 285 becomes 29. The
// start values of modes 3 to 9 all differ, so a set read from the wrong offset does not compare
// equal.
std::uint8_t PatternByte(int mode, int i) {
  return static_cast<std::uint8_t>(mode * 37 + i);
}

// A font file of the full layout; every set has its own pattern.
std::string FontFile() {
  std::string file(FontFileSize, '\0');
  // The identification is stored with its length in front: byte 0 holds 18, bytes 1 to 18 the
  // text, and the set of mode 3 follows at 19.
  file[0] = 18;
  file.replace(1, 18, "KAL-MOTIF FontFile");
  for (int mode = 3; mode <= 9; ++mode) {
    const int offset = SetOffsets[mode - 3];
    for (int i = 0; i < FontSetSize; ++i) file[offset + i] = PatternByte(mode, i);
    // From mode 5 on, a height byte stands between the sets. The set of mode 4 ends at 4116 + 4097
    // = 8213, which is the height byte of mode 5, and its patterns start at 8214. The set of mode
    // 9 ends at 24606 + 4097 = 28703, exactly the file size.
    if (mode >= 5) file[offset - 1] = static_cast<char>(Heights[mode - 5]);
  }
  return file;
}

FontPatterns ExpectedSet(int mode) {
  FontPatterns set;
  for (int i = 0; i < FontSetSize; ++i) set[i] = PatternByte(mode, i);
  return set;
}

// Records every font handed to the card; rows as a VGA's 400 scan lines give.
class RecordingVideo : public VideoService {
 public:
  RecordingVideo(bool canLoad, bool vga) : canLoad_(canLoad), vga_(vga) {}
  bool CanLoadFonts() const override { return canLoad_; }
  bool IsVga() const override { return vga_; }
  void LoadUserFont(std::uint8_t block, std::uint8_t bytesPerChar, std::uint16_t count,
                    std::uint16_t first, bool recalc, const std::uint8_t* patterns) override {
    Load load{block, bytesPerChar, count, first, recalc, {}};
    // The patterns are copied because LoadScreenFont passes a pointer into a local array that is
    // gone once it returns. A load of 256 characters of 14 bytes keeps 3584 bytes.
    load.patterns.assign(patterns, patterns + count * bytesPerChar);
    loads.push_back(load);
  }
  int LoadedFontRows() const override {
    // Integer division drops the part row: height 14 gives 28 rows, height 16 gives 25. With no
    // font loaded the answer is 0.
    return loads.empty() ? 0 : 400 / loads.back().bytesPerChar;
  }

  struct Load {
    std::uint8_t block, bytesPerChar;
    std::uint16_t count, first;
    bool recalc;
    std::vector<std::uint8_t> patterns;
  };
  std::vector<Load> loads;

 private:
  bool canLoad_, vga_;
};

class FontLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    // The service has to be in place before InitFontLoader, which asks it for the adapter and sets
    // FontMode from the answer. InitSharedSettings comes first because InitFontLoader saves the
    // mouse cursor character it finds.
    SetVideoService(&video_);
    InitFontLoader();
  }
  void TearDown() override {
    // Taken out first, because video_ dies with the fixture and the global service must not go on
    // pointing to it. InitFontLoader then sees the terminal's own service and sets FontMode to 0.
    SetVideoService(nullptr);
    InitSharedSettings();
    InitFontLoader();
  }
  // base name (without ".DRV") of a font file holding content
  std::string FontBase(const std::string& content) {
    dir_.Write("VIEW.DRV", content);
    return dir_ / "VIEW";
  }
  VirtualScreen screen_;  // 25 rows
  RecordingVideo video_{true, true};
  TempDir dir_;
};

TEST_F(FontLoaderTest, ReadsEachModeOfTheLayout) {
  const std::string name = dir_.Write("F.DRV", FontFile());
  for (int mode = 3; mode <= 9; ++mode) {
    SCOPED_TRACE(mode);
    // 99 is no height in the file, so a value that ReadFontFile failed to set would be noticed.
    std::uint8_t height = 99;
    FontPatterns font;
    ASSERT_TRUE(ReadFontFile(static_cast<std::uint8_t>(mode), name, height, font));
    EXPECT_EQ(height, mode == 3 ? 14 : mode == 4 ? 16 : Heights[mode - 5]);
    EXPECT_EQ(font, ExpectedSet(mode));
  }
  // The file holds nothing for other modes.
  std::uint8_t height = 99;
  FontPatterns font;
  // Mode 10 is turned down although the file itself is good, and the height has been zeroed by
  // then.
  EXPECT_FALSE(ReadFontFile(10, name, height, font));
  EXPECT_EQ(height, 0);
}

TEST_F(FontLoaderTest, RejectedFilesLeaveHeightAndSetZero) {
  std::string wrongId = FontFile();
  wrongId[10] = 'm';  // "KAL-MOTIF mntFile"
  std::string wrongLength = FontFile();
  // The text is intact here; the length byte alone, 17 instead of 18, is enough to reject the
  // file.
  wrongLength[0] = 17;
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"one character of the identification differs", dir_.Write("ID.DRV", wrongId)},
      {"length byte differs", dir_.Write("LEN.DRV", wrongLength)},
      {"empty file", dir_.Write("EMPTY.DRV", "")},
      {"missing file", dir_ / "MISSING.DRV"},
      {"a directory", dir_.Path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t height = 99;
    FontPatterns font;
    // Filled with a pattern, so that the comparison with an all-zero set proves that ReadFontFile
    // clears it even when it fails.
    font.fill(0xAA);
    EXPECT_FALSE(ReadFontFile(5, c.name, height, font));
    EXPECT_EQ(height, 0);
    EXPECT_EQ(font, FontPatterns{});
  }
}

TEST_F(FontLoaderTest, ShortFileReadsAsFarAsItGoes) {
  // 12,311 bytes end right after the set of mode 5.
  const std::string name = dir_.Write("SHORT.DRV", FontFile().substr(0, 12311));
  std::uint8_t height = 0;
  FontPatterns font;
  ASSERT_TRUE(ReadFontFile(5, name, height, font));
  EXPECT_EQ(height, Heights[0]);
  EXPECT_EQ(font, ExpectedSet(5));
  // Mode 6 lies beyond the end: it reads as zero.
  ASSERT_TRUE(ReadFontFile(6, name, height, font));
  // The height byte of mode 6 is at offset 12311, the first byte cut off. ReadFontFile still
  // reports success, since the identification is right; it is LoadScreenFont that turns a height
  // of 0 away.
  EXPECT_EQ(height, 0);
  EXPECT_EQ(font, FontPatterns{});
}

TEST_F(FontLoaderTest, StartValuesFollowTheAdapter) {
  EXPECT_EQ(FontMode, 2);
  RecordingVideo ega(true, false);
  SetVideoService(&ega);
  InitFontLoader();
  EXPECT_EQ(FontMode, 1);
  // The service is replaced before ega goes out of scope at the end of the test.
  SetVideoService(nullptr);
  InitFontLoader();
  EXPECT_EQ(FontMode, 0);  // the terminal
  EXPECT_EQ(SavedMouseChar, 4);
}

TEST_F(FontLoaderTest, LoadsTheSetAndTakesTheNewRows) {
  LoadScreenFont(5, FontBase(FontFile()));
  ASSERT_EQ(video_.loads.size(), 1u);
  const RecordingVideo::Load& load = video_.loads[0];
  EXPECT_EQ(load.block, 0);
  EXPECT_EQ(load.bytesPerChar, Heights[0]);
  EXPECT_EQ(load.count, 256);
  EXPECT_EQ(load.first, 0);
  EXPECT_TRUE(load.recalc);
  const FontPatterns set = ExpectedSet(5);
  // Only the first 256 * 14 = 3584 bytes of the 4097-byte set are handed over, so the comparison
  // runs over the length of the recorded patterns.
  EXPECT_TRUE(std::equal(load.patterns.begin(), load.patterns.end(), set.begin()));
  EXPECT_EQ(FontMode, 5);
  // LoadScreenFont rereads the screen size after the load; without that step ScreenRows would
  // still be 25.
  EXPECT_EQ(ScreenRows, 400 / Heights[0]);  // 28 rows
}

TEST_F(FontLoaderTest, ShortFileStillLoadsModeFive) {
  // The first 12311 bytes hold the identification, the height byte of mode 5 and its whole set,
  // which is all this load needs.
  LoadScreenFont(5, FontBase(FontFile().substr(0, 12311)));
  ASSERT_EQ(video_.loads.size(), 1u);
  EXPECT_EQ(FontMode, 5);
}

TEST_F(FontLoaderTest, NothingChangesWithoutAGoodFile) {
  std::string wrongId = FontFile();
  wrongId[18] = 'E';
  std::string zeroHeight = FontFile();
  // Offset 8213 is the byte before the set of mode 5, its height.
  zeroHeight[8213] = 0;
  std::string tooHigh = FontFile();
  tooHigh[8213] = 17;  // 256 patterns of 17 bytes do not fit a set
  const struct {
    const char* what;
    std::string base;
  } cases[] = {
      {"missing file", dir_ / "NONE"},
      {"wrong identification", FontBase(wrongId)},
      {"height 0", FontBase(zeroHeight)},
      {"height above 16", FontBase(tooHigh)},
  };
  ASSERT_EQ(ScreenRows, 25);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadScreenFont(5, c.base);
    // A load that is turned down must leave no trace: nothing recorded, FontMode still the VGA's 2
    // and the rows unchanged.
    EXPECT_TRUE(video_.loads.empty());
    EXPECT_EQ(FontMode, 2);
    EXPECT_EQ(ScreenRows, 25);
  }
}

TEST_F(FontLoaderTest, AdapterWithoutFontsDoesNotOpenTheFile) {
  const std::string base = FontBase(FontFile());
  // Non-blocking, so that a read with no event waiting returns -1 at once instead of hanging the
  // test.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // The watch is added after the file has been written, so the opening done by the test itself is
  // not counted.
  ASSERT_GE(inotify_add_watch(watch, (base + ".DRV").c_str(), IN_OPEN), 0);
  char events[256];

  // Set by hand to the value of an adapter without fonts. The recording service could still load
  // one, so it is FontMode alone that stops LoadScreenFont here.
  FontMode = 0;
  LoadScreenFont(5, base);
  EXPECT_TRUE(video_.loads.empty());
  EXPECT_EQ(FontMode, 0);
  EXPECT_LT(read(watch, events, sizeof events), 0);  // no open seen

  FontMode = 2;  // the watch does see an open
  LoadScreenFont(5, base);
  // Shows that the silence above meant something: the same watch reports the open once loading is
  // allowed.
  EXPECT_GT(read(watch, events, sizeof events), 0);
  EXPECT_EQ(video_.loads.size(), 1u);
  close(watch);
}

TEST_F(FontLoaderTest, EmptyBaseNameIsTheProgramsOwn) {
  // The test program's own font file, beside it in the build tree.
  const std::string own = ProgramDir() + "/" + ProgramName() + ".DRV";
  std::FILE* f = std::fopen(own.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string file = FontFile();
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  LoadScreenFont(7, "");
  // Removed before the checks, because a failing ASSERT leaves the test at once and the file would
  // stay in the build tree.
  std::remove(own.c_str());
  ASSERT_EQ(video_.loads.size(), 1u);
  EXPECT_EQ(FontMode, 7);
}

TEST_F(FontLoaderTest, MouseCursorCharacterOfALoadedFont) {
  // With a mouse, so that the pointer is handed on as well (the terminal
  // draws its own pointer; the shape is only recorded).
  const bool hadMouse = MousePresent;
  // ShowMouseChar calls SetMousePointer only when a mouse is present. The old value is put back at
  // the end of the test.
  MousePresent = true;
  // FontMode is 2 at this point, outside 5 to 9, so the call does nothing.
  SetFontMouseCursor();  // no font of its own yet
  EXPECT_EQ(MouseCursorChar, 4);

  LoadScreenFont(5, FontBase(FontFile()));
  ASSERT_EQ(FontMode, 5);
  SetFontMouseCursor();
  EXPECT_EQ(MouseCursorChar, 157);
  // Goes back to SavedMouseChar, the 4 that InitFontLoader noted before any font was loaded.
  RestoreMouseCursor();
  EXPECT_EQ(MouseCursorChar, 4);
  MousePresent = hadMouse;
}

TEST_F(FontLoaderTest, FontsOfModesThreeAndFourKeepTheCursor) {
  LoadScreenFont(3, FontBase(FontFile()));
  ASSERT_EQ(FontMode, 3);
  // Mode 3 has no height byte in the file; its 14 is fixed in ReadFontFile.
  EXPECT_EQ(video_.loads.at(0).bytesPerChar, 14);
  // A font is loaded, but the cursor calls act only for modes 5 to 9, so the character stays 4.
  SetFontMouseCursor();
  EXPECT_EQ(MouseCursorChar, 4);
}

}  // namespace
