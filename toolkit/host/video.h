// The video service: what a PC's video BIOS did for character sets. A
// terminal cannot load a character set, so the default service says the
// adapter is neither EGA nor VGA and loads nothing. Tests install a recording
// stand-in that accepts fonts and reports a new row count.
#pragma once

#include <cstdint>

class VideoService {
 public:
  virtual ~VideoService() = default;
  // True when the adapter can load a user character set (EGA or VGA).
  virtual bool CanLoadFonts() const = 0;
  virtual bool IsVga() const = 0;
  // Loads count patterns of bytesPerChar bytes from first on; recalc: the row
  // count follows from the character height.
  virtual void LoadUserFont(std::uint8_t block, std::uint8_t bytesPerChar, std::uint16_t count,
                            std::uint16_t first, bool recalc, const std::uint8_t* patterns) = 0;
  // Text rows after the last font load; 0 when no font was loaded.
  virtual int LoadedFontRows() const = 0;
};

// The service in use (never null: the terminal's by default).
VideoService& Video();
// Tests: install a stand-in (nullptr: the terminal's again).
void SetVideoService(VideoService* service);
