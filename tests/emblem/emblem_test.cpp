// The emblem is one picture at every size: the window icon, the desktop icons and the web app's
// home-screen icons are drawn from it.
#include "emblem/emblem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

struct Px {
  int r, g, b, a;
};
Px at(const emblem::Image& img, int x, int y) {
  const uint8_t* p = img.rgba.data() + (static_cast<size_t>(y) * img.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The mean colour (weighted by alpha) and mean alpha of a square cell of a cells x cells grid.
std::array<double, 4> cellMean(const emblem::Image& img, int cells, int cx, int cy) {
  std::array<double, 4> sum{};
  int x0 = cx * img.width / cells, x1 = (cx + 1) * img.width / cells;
  int y0 = cy * img.height / cells, y1 = (cy + 1) * img.height / cells;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Px p = at(img, x, y);
      sum[0] += p.r * p.a, sum[1] += p.g * p.a, sum[2] += p.b * p.a, sum[3] += p.a;
    }
  double n = double(x1 - x0) * (y1 - y0);
  std::array<double, 4> m{};
  for (int i = 0; i < 3; ++i) m[i] = sum[3] > 0 ? sum[i] / sum[3] : 0;
  m[3] = sum[3] / n;
  return m;
}

TEST(Emblem, EverySizeIsTheSamePicture) {
  // Coarse cells of the smallest and the largest icon agree in colour and coverage.
  const int cells = 8;
  for (auto style : {emblem::Style::Icon, emblem::Style::Maskable}) {
    auto small = emblem::draw(48, style), large = emblem::draw(512, style);
    ASSERT_EQ(small.width, 48);
    ASSERT_EQ(large.rgba.size(), 512u * 512u * 4u);
    for (int cy = 0; cy < cells; ++cy)
      for (int cx = 0; cx < cells; ++cx) {
        auto a = cellMean(small, cells, cx, cy), b = cellMean(large, cells, cx, cy);
        for (int i = 0; i < 4; ++i)
          EXPECT_NEAR(a[i], b[i], 14) << "cell " << cx << "," << cy << " channel " << i;
      }
  }
}

TEST(Emblem, IconIsATileWithClearCorners) {
  auto img = emblem::draw(128, emblem::Style::Icon);
  for (auto [x, y] : {std::array{0, 0}, {127, 0}, {0, 127}, {127, 127}})
    EXPECT_EQ(at(img, x, y).a, 0) << x << "," << y;
  EXPECT_EQ(at(img, 64, 64).a, 255);
  // The edge midpoints lie on the tile.
  EXPECT_EQ(at(img, 64, 8).a, 255);
  EXPECT_EQ(at(img, 8, 64).a, 255);
}

TEST(Emblem, MaskableFillsTheSquareAndKeepsTheEmblemInTheSafeCircle) {
  // Full bleed: opaque everywhere. Outside the central circle of 40% of the size only the
  // smooth background shows, so no neighbouring pixels there differ by an edge.
  const int n = 256;
  auto img = emblem::draw(n, emblem::Style::Maskable);
  int worst = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      Px p = at(img, x, y);
      ASSERT_EQ(p.a, 255) << x << "," << y;
      double r = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
      if (r < 0.4 * n + 1 || x + 1 >= n) continue;
      Px q = at(img, x + 1, y);
      int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      worst = std::max(worst, d);
    }
  EXPECT_LE(worst, 4);
  // And the emblem itself is there: the centre is not background.
  Px centre = at(img, n / 2, n / 2 - 10), edge = at(img, n / 2, 4);
  EXPECT_GT(std::abs(centre.r - edge.r) + std::abs(centre.g - edge.g), 60);
}

TEST(Emblem, AdaptiveLayersSplitBackgroundAndEmblemInsideTheLayerSafeCircle) {
  // A launcher masks 108-unit layers to its shape and keeps only the central circle of 66 units
  // across for certain: the foreground is clear outside it, and has the emblem inside; the
  // background is opaque everywhere with no edge in it.
  const int n = 216;
  auto fg = emblem::draw(n, emblem::Style::LayerForeground);
  auto bg = emblem::draw(n, emblem::Style::LayerBackground);
  int inside = 0, worst = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double r = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
      if (r > n * 33.0 / 108) ASSERT_EQ(at(fg, x, y).a, 0) << x << "," << y;
      if (at(fg, x, y).a == 255) ++inside;
      Px p = at(bg, x, y);
      ASSERT_EQ(p.a, 255) << x << "," << y;
      if (x + 1 < n) {
        Px q = at(bg, x + 1, y);
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      }
    }
  EXPECT_GT(inside, n * n / 10);
  EXPECT_LE(worst, 4);
  // The two layers over each other look like the maskable icon shrunk to the circle: the
  // shield's gold boss sits at the centre of both.
  auto mask = emblem::draw(n, emblem::Style::Maskable);
  Px a = at(fg, n / 2, int(n / 2 - 0.07 * n * 0.7)), b = at(mask, n / 2, int(n / 2 - 0.07 * n));
  EXPECT_NEAR(a.r, b.r, 20);
  EXPECT_NEAR(a.g, b.g, 20);
}

TEST(Emblem, TinyAndOddSizesDraw) {
  for (int s : {1, 3, 17}) {
    auto img = emblem::draw(s, emblem::Style::Icon);
    EXPECT_EQ(img.width, s);
    EXPECT_EQ(img.rgba.size(), size_t(s) * s * 4);
  }
  EXPECT_EQ(emblem::draw(0, emblem::Style::Icon).width, 1);
}

}  // namespace
