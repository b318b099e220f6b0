#pragma once
// The part of the window the game draws into, in drawable pixels (origin bottom left).

namespace render {

struct Viewport {
  int x = 0, y = 0, width = 1, height = 1;
};

// The game is laid out for portrait phones: on a window of other proportions it keeps to the
// largest centred area between 9:21 (tall phones) and 9:16 (the layout's own shape), with bars
// around it, so the UI never squashes into a wider shape.
Viewport gameViewport(int drawableWidth, int drawableHeight);

}  // namespace render
