#pragma once
// The part of the window the game draws into, in drawable pixels (origin bottom left).
#include <vector>

namespace render {

struct Viewport {
  int x = 0, y = 0, width = 1, height = 1;
};

// The game is laid out for portrait phones: on a window of other proportions it keeps to the
// largest centred area between 9:21 (tall phones) and 9:16 (the layout's own shape), with bars
// around it, so the UI never squashes into a wider shape.
Viewport gameViewport(int drawableWidth, int drawableHeight);

// The parts of the drawable outside the game's viewport (none, or two bands: left and right,
// or bottom and top), in drawable pixels from the bottom left.
struct Band {
  float x, y, w, h;
};
std::vector<Band> sideBands(const Viewport& game, int drawableWidth, int drawableHeight);

}  // namespace render
