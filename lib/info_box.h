// DIALTEXT's info box: a notice of up to four lines that stays on the screen
// without waiting while a long operation runs, taken down by the caller.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/host/pstring.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/window.h"

struct InfoBox;

// The box's window writes its lines whenever it is drawn (also when the
// screen is laid out again at a new height).
class InfoBoxWindow : public Window {
 public:
  explicit InfoBoxWindow(const InfoBox& box) : box_(box) {}
  void UpdateContents() override;

 private:
  const InfoBox& box_;
};

struct InfoBox {
  InfoBox() = default;
  InfoBox(const InfoBox&) = delete;
  InfoBox& operator=(const InfoBox&) = delete;

  ColorSet colors;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // outer corners, frame included
  InfoBoxWindow window{*this};
  bool initialised = false;
  std::array<PString, 4> lines;  // at most 60 characters each
};

// Cuts the lines to 60, takes the colours of kind and computes the corners.
void InitInfoBox(const PString& line1, const PString& line2, const PString& line3,
                 const PString& line4, std::uint8_t kind, InfoBox& box);
// Opens the framed window and writes the lines; returns at once. On a
// screen too short for it nothing is shown, and the program is left the
// too-small notice for standard error (too_small.h).
void ShowInfoBox(InfoBox& box);
// Takes the box down and restores the screen under it.
void HideInfoBox(InfoBox& box);
