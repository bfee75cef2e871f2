// Laying the screen out again when the terminal changes height, below the
// windows.
//
// Once the grid has taken the new height (screen.h), everything on it is
// drawn again from the bottom up: first the backdrop layers in the order
// they were made (the desktop, then what a program keeps on the last row,
// such as a status line or a key bar), then every shown window in the
// order of the stack (Window::FollowScreen). So a window anchored to the
// screen's bottom takes the new height, a dialog keeps its place (the grid
// cuts what no longer fits), and each window saves anew what now lies under
// it: the screen under it is right when it closes, at the new height.
#pragma once

#include <functional>

// A part of the background that a program draws under all its windows, for
// as long as the layer lives; it is drawn again at every change of height.
class BackdropLayer {
 public:
  explicit BackdropLayer(std::function<void()> draw);
  ~BackdropLayer();
  BackdropLayer(const BackdropLayer&) = delete;
  BackdropLayer& operator=(const BackdropLayer&) = delete;

 private:
  std::function<void()> draw_;
  friend void LayOutScreen();
};

// The backdrop layers, then every shown window (what a change of height does).
void LayOutScreen();
// Makes every later change of the screen's height call LayOutScreen (done
// by the first window shown and the first layer made).
void FollowScreenHeight();
// How LayOutScreen lays the shown windows out again after the layers: the
// windows install it (window.h) when the first is shown, so this layer
// below them never calls up into them. nullptr: no windows.
void SetWindowsLayOut(void (*layOut)());
