// The video service on the host.
//
// Design note: a PC's EGA or VGA card took a user character set through the
// video BIOS and then showed more text rows. A terminal emulator draws its own
// glyphs and cannot be handed a character set, so the terminal's service
// reports an adapter that is neither EGA nor VGA, loads nothing and never
// changes the row count. A Linux virtual console could load a console font,
// but that changes the font for every program on that console and outlives a
// crash of ours; the programs do without it, so the host layer does not try.
// The font loader still reads and checks its font file; tests install a
// recording stand-in through SetVideoService.
#include "toolkit/host/video.h"

namespace {

class TerminalVideo final : public VideoService {
 public:
  bool CanLoadFonts() const override { return false; }
  bool IsVga() const override { return false; }
  void LoadUserFont(std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t, bool,
                    const std::uint8_t*) override {}
  int LoadedFontRows() const override { return 0; }
};

TerminalVideo terminalVideo;
VideoService* current = &terminalVideo;

}  // namespace

VideoService& Video() {
  return *current;
}

void SetVideoService(VideoService* service) {
  current = service != nullptr ? service : &terminalVideo;
}
