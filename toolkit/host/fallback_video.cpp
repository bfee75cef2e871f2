// Stand-in video service used until the library's one is linked in (weak).
#include "toolkit/host/video.h"

namespace {
class TerminalVideo : public VideoService {
 public:
  bool CanLoadFonts() const override { return false; }
  bool IsVga() const override { return false; }
  void LoadUserFont(std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t, bool,
                    const std::uint8_t*) override {}
  int LoadedFontRows() const override { return 0; }
};
TerminalVideo terminalVideo;
VideoService* installed = nullptr;
}  // namespace

__attribute__((weak)) VideoService& Video() {
  return installed ? *installed : terminalVideo;
}
__attribute__((weak)) void SetVideoService(VideoService* service) {
  installed = service;
}
