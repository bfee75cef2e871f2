// The screen-font loader.
//
// Design note: the font file holds seven character sets after an
// identification string; modes 3 and 4 have fixed heights (14, 16), modes 5
// to 9 carry their height in the byte before their set. The file is read with
// one record-sized read into a zeroed buffer, so a short file reads as far as
// it goes and the rest counts as zero. Only the chosen set is kept, and only
// while it is handed to the video service. Modes outside 3 to 9 are never
// asked for; they read as a failure (height 0), so nothing is loaded.
//
// A set holds 4,097 bytes, so a height byte of 0 or above 16 describes no
// font that the set can hold (the card would be handed patterns from beyond
// the set); such a file is left alone like one with a wrong identification.
//
// File names are host paths, taken whole (no 79-character cut).
//
// On a terminal the video service says the adapter is neither EGA nor VGA, so
// FontMode starts at 0 and the file is never opened; the module still does its
// whole work against any service that can load fonts.
#include "lib/font_loader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "lib/colors.h"
#include "lib/files.h"
#include "lib/paths.h"
#include "lib/text_utils.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/video.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"

std::uint8_t FontMode = 0;
std::uint8_t SavedMouseChar = 4;

namespace {

constexpr std::string_view FontFileId = "KAL-MOTIF FontFile";

// Offset of the character set of modes 3 to 9; modes 5 to 9 have their
// height in the byte before it.
int SetOffset(std::uint8_t mode) {
  switch (mode) {
    case 3:
      return 19;
    case 4:
      return 4116;
    default:
      return 8214 + (mode - 5) * (FontSetSize + 1);
  }
}

void ShowMouseChar(std::uint8_t ch) {
  MouseCursorChar = ch;
  if (MousePresent) {
    SetMousePointer(0, static_cast<std::uint16_t>(PickAttribute(0x4F, 0x07) * 256 + ch));
  }
}

// 256 patterns of this height fill a set.
constexpr int MaxFontHeight = FontSetSize / 256;

bool FontWithCursorLoaded() {
  return FontMode >= 5 && FontMode <= 9;
}

}  // namespace

void InitFontLoader() {
  SavedMouseChar = MouseCursorChar;
  if (!Video().CanLoadFonts()) {
    FontMode = 0;
  } else {
    FontMode = Video().IsVga() ? 2 : 1;
  }
}

bool ReadFontFile(std::uint8_t mode, const PString& fileName, std::uint8_t& height,
                  FontPatterns& font) {
  height = 0;
  font.fill(0);
  std::vector<std::uint8_t> buffer(FontFileSize, 0);
  DosFile file;
  if (file.OpenRead(fileName) != DosOk) return false;
  // One record; a short file stops early and the rest stays zero. Read errors
  // are not looked at.
  std::size_t have = 0;
  while (have < buffer.size()) {
    std::size_t got = 0;
    if (file.Read(buffer.data() + have, buffer.size() - have, got) != DosOk || got == 0) break;
    have += got;
  }
  file.Close();

  if (buffer[0] != FontFileId.size() ||
      std::memcmp(buffer.data() + 1, FontFileId.data(), FontFileId.size()) != 0) {
    return false;
  }
  if (mode < 3 || mode > 9) return false;
  const int offset = SetOffset(mode);
  if (mode == 3) {
    height = 14;
  } else if (mode == 4) {
    height = 16;
  } else {
    height = buffer[offset - 1];
  }
  std::copy_n(buffer.begin() + offset, FontSetSize, font.begin());
  return true;
}

void LoadUserFont(std::uint8_t block, std::uint8_t bytesPerChar, std::uint16_t count,
                  std::uint16_t first, bool recalc, const std::uint8_t* font) {
  Video().LoadUserFont(block, bytesPerChar, count, first, recalc, font);
}

void LoadScreenFont(std::uint8_t mode, const PString& baseName) {
  PString name = baseName;
  if (name.empty()) name = ProgramDir() + "/" + ProgramName();
  ForceExtension(name, "DRV");
  if (FontMode == 0 || !FileExists(name)) return;
  std::uint8_t height = 0;
  FontPatterns font;
  if (!ReadFontFile(mode, name, height, font)) return;
  if (height == 0 || height > MaxFontHeight) return;
  LoadUserFont(0, height, 256, 0, true, font.data());
  RereadScreenSize();
  MouseWholeScreen();
  SetBlinking(false);
  FontMode = mode;
}

void SetFontMouseCursor() {
  if (FontWithCursorLoaded()) ShowMouseChar(FontMouseChar);
}

void RestoreMouseCursor() {
  if (FontWithCursorLoaded()) ShowMouseChar(SavedMouseChar);
}
