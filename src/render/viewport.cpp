#include "render/viewport.h"

#include <algorithm>
#include <cmath>

namespace render {

Viewport gameViewport(int drawableWidth, int drawableHeight) {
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

}  // namespace render
