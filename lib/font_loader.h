// The screen-font loader: replaces the adapter's character set with one from
// the program's font file (VIEW.DRV beside VIEW) and keeps track of the loaded
// font, whose mouse-cursor character the dialogs then use.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/host/pstring.h"

// Size of the font file and of one character set in it.
inline constexpr int FontFileSize = 28703;
inline constexpr int FontSetSize = 4097;
// Mouse-cursor character of a loaded font of mode 5 to 9.
inline constexpr std::uint8_t FontMouseChar = 157;

using FontPatterns = std::array<std::uint8_t, FontSetSize>;

// 1 on an EGA, 2 on a VGA, 0 on any other adapter; after a load, the mode of
// the loaded font (3 to 9).
extern std::uint8_t FontMode;
// The mouse-cursor character at start.
extern std::uint8_t SavedMouseChar;

// The module's start-up: SavedMouseChar := MouseCursorChar, FontMode from the
// video service. Every program runs it after InitSharedSettings.
void InitFontLoader();

// Loads the character set of mode from baseName + ".DRV" when the adapter can
// take it and the file is good; otherwise nothing changes. An empty baseName
// means the program's own directory and name.
void LoadScreenFont(std::uint8_t mode, const PString& baseName);

// Reads one character set of the font file. height and font are zeroed first;
// false when the file cannot be opened or its identification text differs.
bool ReadFontFile(std::uint8_t mode, const PString& fileName, std::uint8_t& height,
                  FontPatterns& font);

// The video BIOS call: loads count patterns of bytesPerChar bytes from
// character first on into block; recalc: the row count follows the height.
void LoadUserFont(std::uint8_t block, std::uint8_t bytesPerChar, std::uint16_t count,
                  std::uint16_t first, bool recalc, const std::uint8_t* font);

// While a font of mode 5 to 9 is loaded: the mouse cursor becomes character
// 157, or goes back to SavedMouseChar.
void SetFontMouseCursor();
void RestoreMouseCursor();
