// Laying the screen out again (see screen_layout.h).
//
// Design note: the layers and the windows are copied before they are drawn,
// as drawing may open and close windows (an error met while drawing may
// report itself in a box).
#include "toolkit/windows/screen_layout.h"

#include <algorithm>
#include <vector>

#include "toolkit/terminal/screen.h"
#include "toolkit/windows/window.h"

namespace {

std::vector<BackdropLayer*>& Layers() {
  static std::vector<BackdropLayer*> layers;
  return layers;
}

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
  const std::vector<Window*> windows = ShownWindows();
  for (Window* w : windows) {
    const auto& now = ShownWindows();
    if (std::find(now.begin(), now.end(), w) != now.end()) w->FollowScreen();
  }
}

void FollowScreenHeight() {
  SetScreenResizedHook(LayOutScreen);
}
