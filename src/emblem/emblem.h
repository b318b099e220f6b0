#pragma once
// The game's emblem (a round shield, a sword across it and a timing bar with its needle),
// drawn from shapes at any size: the window icon, the installed desktop icons and the web
// app's home-screen icons all come from here, so they are one picture at every size.
#include <cstdint>
#include <vector>

namespace emblem {

enum class Style {
  // A rounded tile with transparent corners, as desktop menus show icons.
  Icon,
  // Full bleed: the background fills the square and the emblem keeps inside the central circle
  // of 40% of the size in radius, which any mask a launcher applies leaves visible.
  Maskable,
  // The two layers of a launcher's adaptive icon (108 units a side, masked to the launcher's
  // shape): the background alone, full bleed; and the emblem alone on transparency, kept inside
  // the central circle of 61% of the size in radius (66 of the 108 units across) that every
  // mask leaves whole.
  LayerBackground,
  LayerForeground,
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, four bytes a pixel, alpha not premultiplied
};

// The emblem as a size x size picture (size at least 1).
Image draw(int size, Style style);

}  // namespace emblem
