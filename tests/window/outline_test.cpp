// An outlined text's grown coverage: the fast growth gives, byte for byte, what weighing every
// pixel within the radius gives, so the outlines drawn look as they always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "render/text_cache.h"

namespace {

// Every offset of the disc weighed at every pixel.
std::vector<uint8_t> grownByEveryOffset(const std::vector<uint8_t>& c, int w, int h, int o) {
  std::vector<uint8_t> out(c.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float grown = 0;
      for (int dy = -o; dy <= o; ++dy)
        for (int dx = -o; dx <= o; ++dx) {
          const float weight = std::clamp(
              static_cast<float>(o) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f,
              1.0f);
          const int sx = x + dx, sy = y + dy;
          if (weight <= 0 || sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          grown = std::max(grown, c[static_cast<size_t>(sy * w + sx)] * weight);
        }
      const uint8_t own = c[static_cast<size_t>(y * w + x)];
      out[static_cast<size_t>(y * w + x)] = std::max(own, static_cast<uint8_t>(std::lround(grown)));
    }
  return out;
}

TEST(Outline, GrowsAsEveryOffsetWeighedWould) {
  std::mt19937 random(7);
  struct Map {
    const char* name;
    int width, height;
    std::vector<uint8_t> coverage;
  };
  std::vector<Map> maps;
  // Soft glyph-like coverage: blobs of full pixels with antialiased edges and noise.
  Map noise{"noise", 37, 23, std::vector<uint8_t>(37 * 23)};
  for (uint8_t& v : noise.coverage) {
    const unsigned r = random() % 4;
    v = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(random() % 256);
  }
  maps.push_back(noise);
  // One pixel alone: every offset of the disc shows once, at the very edges of the map too, and
  // a faint one leaves only the rim's rounded products.
  auto lone = [](const char* name, int w, int h, int x, int y, uint8_t v) {
    Map m{name, w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), 0)};
    m.coverage[static_cast<size_t>(y * w + x)] = v;
    return m;
  };
  maps.push_back(lone("middle", 27, 27, 13, 13, 200));
  maps.push_back(lone("top right", 9, 6, 8, 0, 255));
  maps.push_back(lone("bottom left", 9, 6, 0, 5, 90));
  maps.push_back(lone("faint, narrow", 3, 21, 1, 10, 3));
  for (const Map& m : maps)
    for (int radius = 1; radius <= 12; ++radius)
      EXPECT_EQ(render::growCoverage(m.coverage, m.width, m.height, radius),
                grownByEveryOffset(m.coverage, m.width, m.height, radius))
          << m.name << " grown by " << radius;
}

}  // namespace
