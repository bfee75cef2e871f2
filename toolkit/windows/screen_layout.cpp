// Laying the screen out again (see screen_layout.h).
//
// Design note: the layers are copied before they are drawn, as drawing may
// open and close windows (an error met while drawing may report itself in a
// box); so are the windows (window.cpp).
#include "toolkit/windows/screen_layout.h"

#include <algorithm>
#include <vector>

#include "toolkit/terminal/screen.h"

namespace {

std::vector<BackdropLayer*>& Layers() {
  static std::vector<BackdropLayer*> layers;
  return layers;
}

void (*windowsLayOut)() = nullptr;

}  // namespace

BackdropLayer::BackdropLayer(std::function<void()> draw) : draw_(std::move(draw)) {
  Layers().push_back(this);
  FollowScreenHeight();
}

BackdropLayer::~BackdropLayer() {
  auto& layers = Layers();
  layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
}

void LayOutScreen() {
  const std::vector<BackdropLayer*> layers = Layers();
  for (BackdropLayer* layer : layers)
    if (layer->draw_) layer->draw_();
  if (windowsLayOut) windowsLayOut();
}

void FollowScreenHeight() {
  SetScreenResizedHook(LayOutScreen);
}

void SetWindowsLayOut(void (*layOut)()) {
  windowsLayOut = layOut;
}
