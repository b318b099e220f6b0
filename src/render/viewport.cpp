/*
 * Fits a centred portrait area into the drawable and works out the strips left over around it, in
 * whole pixels.
 */
#include "render/viewport.h"

#include <algorithm>
#include <cmath>

namespace render {

Viewport gameViewport(int drawableWidth, int drawableHeight) {
  // A drawable of 1920 by 1080 is too wide: the width becomes 1080 * 9 / 16 = 607.5, rounded to
  // 608, and x = (1920 - 608) / 2 = 656. The minimum of 1 keeps a zero height out of the division.
  constexpr double kTallest = 9.0 / 21.0, kWidest = 9.0 / 16.0;
  Viewport v{0, 0, std::max(1, drawableWidth), std::max(1, drawableHeight)};
  double aspect = static_cast<double>(v.width) / v.height;
  if (aspect > kWidest) {
    v.width = std::max(1, static_cast<int>(std::lround(v.height * kWidest)));
    v.x = (drawableWidth - v.width) / 2;
  } else if (aspect < kTallest) {
    v.height = std::max(1, static_cast<int>(std::lround(v.width / kTallest)));
    v.y = (drawableHeight - v.height) / 2;
  }
  return v;
}

std::vector<Band> sideBands(const Viewport& game, int drawableWidth, int drawableHeight) {
  std::vector<Band> out;
  auto add = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0)
      out.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h)});
  };
  add(0, 0, game.x, drawableHeight);
  add(game.x + game.width, 0, drawableWidth - game.x - game.width, drawableHeight);
  // Limited to the game's width, so the corners are not covered twice.
  add(game.x, 0, game.width, game.y);
  add(game.x, game.y + game.height, game.width, drawableHeight - game.y - game.height);
  return out;
}

}  // namespace render
