// The duel on screen, measured on screenshots of a real window under Xvfb: the headlines'
// contrast on every theme, one needle at a time, nothing of the fight through the win panel,
// the bar told apart in grey, the current level marker's pulse.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/judgement.h"
#include "data/palette.h"
#include "platform/core/log.h"
#include "render/png.h"
#include "scenes/gameplay_ui.h"
#include "screen_shot.h"

namespace {

namespace fs = std::filesystem;

using screens::Rgb;
using screens::rgbOf;
using screens::Shot;

double linear(int c) {
  double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(Rgb c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
int grey(Rgb c) {
  return static_cast<int>(std::lround(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b));
}
// The sum of the channels' differences (screens::distance is the largest one).
int channelSum(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A headline's contrast: its glyphs are the pixels of the rectangle of the fill's colour;
// what counts is the pixels 1 to 3 px outside them. Returns the share of those at 4.5 : 1 or
// more against the fill (the glyphs' own soft edge takes the rest).
struct Contrast {
  int glyph = 0, ring = 0;
  double passing = 0, median = 0;
};
Contrast headlineContrast(const Shot& s, float cx, float cy, float w, float h, Rgb fill) {
  int x0 = s.px(cx - w / 2), x1 = s.px(cx + w / 2), y0 = s.py(cy + h / 2), y1 = s.py(cy - h / 2);
  int W = x1 - x0 + 7, H = y1 - y0 + 7;
  std::vector<char> mask(static_cast<size_t>(W * H), 0);
  Contrast out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (channelSum(s.at(x, y), fill) < 8) {
        mask[static_cast<size_t>((y - y0 + 3) * W + (x - x0 + 3))] = 1;
        ++out.glyph;
      }
  std::vector<double> ring;
  for (int y = y0 - 3; y <= y1 + 3; ++y)
    for (int x = x0 - 3; x <= x1 + 3; ++x) {
      if (mask[static_cast<size_t>((y - y0 + 3) * W + (x - x0 + 3))]) continue;
      bool near = false;
      for (int dy = -3; dy <= 3 && !near; ++dy)
        for (int dx = -3; dx <= 3 && !near; ++dx) {
          int mx = x - x0 + 3 + dx, my = y - y0 + 3 + dy;
          if (mx >= 0 && my >= 0 && mx < W && my < H && mask[static_cast<size_t>(my * W + mx)])
            near = true;
        }
      if (near) ring.push_back(contrast(s.at(x, y), fill));
    }
  out.ring = static_cast<int>(ring.size());
  if (ring.empty()) return out;
  std::sort(ring.begin(), ring.end());
  out.median = ring[ring.size() / 2];
  out.passing = static_cast<double>(
                    std::count_if(ring.begin(), ring.end(), [](double c) { return c >= 4.5; })) /
                static_cast<double>(ring.size());
  return out;
}

// Runs with a seed and a frame rate of their own, in the window or headless.
class DuelScreen : public screens::WindowScreens {
 protected:
  int play(const std::string& script, uint64_t seed, bool window = true, int fps = 60) {
    return WindowScreens::play(
        script, {.window = window,
                 .args = "--seed " + std::to_string(seed) + " --fps " + std::to_string(fps)});
  }
};

const char* kScene = "wait-for scene \"Relic Skirmish(RandomMap)\" 5\n";

// Every theme of both groups, each its own case (they run side by side); on each, a boss level
// shows every headline over the theme's sky and ground.
struct Theme {
  const char* name;
  int group, theme;
};
class DuelThemes : public DuelScreen, public ::testing::WithParamInterface<Theme> {};

INSTANTIATE_TEST_SUITE_P(Every, DuelThemes,
                         ::testing::Values(Theme{"SunlitRuins", 0, 0}, Theme{"JungleTemple", 0, 1},
                                           Theme{"SnowPass", 0, 2}, Theme{"RuinsAtDusk", 1, 0},
                                           Theme{"JungleNight", 1, 1}, Theme{"SnowDusk", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DuelThemes, HeadlinesStandOut) {
  const Theme& t = GetParam();
  const float barY = scenes::kTimingBarY, labelY = barY + 62 * 1.5f;
  const float labelW = (battle::kNeedleMax - battle::kNeedleMin) * 1.5f;
  const float bossLabelY = 640 + scenes::kBossBarTop + 46;
  {
    std::string setup = "setup theme " + std::to_string(t.group) + " " + std::to_string(t.theme) +
                        "\nstore set lvl_counter 5\n" + kScene + "expect active " + t.name + "\n";
    const uint64_t seed = 1;
    std::string n = t.name;
    ASSERT_EQ(
        play(setup +
                 "click StartButton\nwait-for attack-bar 20\nwait 0.7\n"
                 "screenshot " +
                 file(n + "-attack.png") + "\ntap perfect\nwait 0.7\nscreenshot " +
                 file(n + "-perfect.png") + "\nwait-for defence-bar 5\nwait 1.2\nscreenshot " +
                 file(n + "-defence.png") + "\ntap perfect\nwait 0.7\nscreenshot " +
                 file(n + "-great.png") + "\n",
             seed, true, 30),
        0)
        << output();
    struct Headline {
      const char* file;
      const char* what;
      float x, y, w, h;
      eng::Color fill;
    } lines[] = {
        {"-attack.png", "ATTACK!", 0, labelY, labelW, 75, {1, 0.9f, 0.6f, 1}},
        {"-attack.png", "BOSS", 0, bossLabelY, 300, 40, {1, 0.85f, 0.8f, 1}},
        {"-perfect.png",
         "Perfect Hit!",
         scenes::kClapTextX,
         scenes::kClapTextY,
         440,
         90,
         {1, 0.82f, 0.25f, 1}},
        {"-defence.png", "DEFEND!", 0, labelY, labelW, 75, {0.7f, 0.85f, 1, 1}},
        {"-great.png",
         "Great Defense!",
         scenes::kClapTextX,
         scenes::kClapTextY,
         440,
         90,
         {1, 0.82f, 0.25f, 1}},
    };
    {
      // The shield mark beside DEFEND!: one of its two edges, the light rim or the dark one,
      // stands out at 3 : 1 from the scene at every pixel around it.
      Shot s(file(n + "-defence.png"));
      ASSERT_EQ(s.error, "");
      const float half = 28 * 1.5f, cx = scenes::kShieldMarkX * 1.5f, cy = labelY;
      int x0 = s.px(cx - half), x1 = s.px(cx + half), y0 = s.py(cy + half), y1 = s.py(cy - half);
      int face = 0, around = 0, standing = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) face += channelSum(s.at(x, y), rgbOf(pal::kShieldIcon)) < 8;
      auto sample = [&](int x, int y) {
        Rgb p = s.at(x, y);
        ++around;
        standing += std::max(contrast(p, rgbOf(pal::kShieldRim)),
                             contrast(p, rgbOf(pal::kShieldEdge))) >= 3;
      };
      for (int d = 2; d <= 5; ++d) {
        for (int x = x0 - d; x <= x1 + d; ++x) sample(x, y0 - d);
        for (int y = y0; y <= y1; ++y) sample(x0 - d, y);
      }
      EXPECT_GT(face, 300) << n << ": the shield mark is drawn";
      EXPECT_EQ(standing, around) << n << ": the shield mark against the scene";
    }
    for (const Headline& l : lines) {
      Shot s(file(n + l.file));
      ASSERT_EQ(s.error, "");
      Contrast c = headlineContrast(s, l.x, l.y, l.w, l.h, rgbOf(l.fill));
      EXPECT_GT(c.glyph, 150) << n << " " << l.what << ": the headline is on screen";
      EXPECT_GE(c.median, 4.5) << n << " " << l.what;
      EXPECT_GE(c.passing, 0.8) << n << " " << l.what << " median " << c.median;
    }
  }
}

// A wrong attack brings the defence bar while the judged attack bar is still up by the rules:
// the screen shows one needle. After a perfect kill the win panel's first frame shows nothing
// of the fight: no zone colour where the bar was, no gold where the perfect popup and the
// judgement text were.
TEST_F(DuelScreen, OneNeedleAndNothingOfTheFightUnderTheWinPanel) {
  ASSERT_EQ(play(std::string(kScene) +
                     "click StartButton\nwait-for attack-bar 15\ntap wrong\n"
                     "wait-for defence-bar 5\nwait 0.05\nscreenshot " +
                     file("duel.png") + "\n",
                 1),
            0)
      << output();
  Shot duel(file("duel.png"));
  ASSERT_EQ(duel.error, "");
  // Needles: columns of the bar's band with a long run of white.
  int y0 = duel.py(scenes::kTimingBarY + 80), y1 = duel.py(scenes::kTimingBarY - 80);
  int needles = 0;
  bool inNeedle = false;
  for (int x = 0; x < duel.width(); ++x) {
    int run = 0, best = 0;
    for (int y = y0; y <= y1; ++y) {
      Rgb c = duel.at(x, y);
      run = (c.r > 235 && c.g > 235 && c.b > 235) ? run + 1 : 0;
      best = std::max(best, run);
    }
    bool needle = best > 60;
    if (needle && !inNeedle) ++needles;
    inNeedle = needle;
  }
  EXPECT_EQ(needles, 1);

  ASSERT_EQ(play(std::string(kScene) +
                     "click StartButton\nwait-for attack-bar 15\nwait 0.6\ntap perfect\n"
                     "wait-for active WinPanel 10\nscreenshot " +
                     file("win.png") + "\n",
                 1),
            0)
      << output();
  Shot win(file("win.png"));
  ASSERT_EQ(win.error, "");
  // The panel's shade dims what lies under it: the zone colours and the dimmed shades of the
  // red and the gold (a dimmed green is too like the ground to tell).
  std::vector<Rgb> zones;
  for (eng::Color z : {pal::kBarWrong, pal::kBarRight, pal::kBarPerfect}) zones.push_back(rgbOf(z));
  for (eng::Color z : {pal::kBarWrong, pal::kBarPerfect})
    zones.push_back(rgbOf({z.r * 0.45f + 0.03f, z.g * 0.45f + 0.03f, z.b * 0.45f + 0.05f, 1}));
  int zoneHits = 0;
  // The bar's ends, clear of the panel's own buttons in the middle.
  for (float x = 220; x <= 310; x += 6)
    for (float side : {-1.0f, 1.0f})
      for (float y = scenes::kTimingBarY - 15; y <= scenes::kTimingBarY + 15; y += 5)
        for (const Rgb& z : zones)
          zoneHits += channelSum(win.at(win.px(side * x), win.py(y)), z) < 30;
  EXPECT_EQ(zoneHits, 0) << "the bar shows through the win panel";
  const Rgb gold = rgbOf({1, 0.82f, 0.25f, 1}), star = rgbOf({1, 0.85f, 0.25f, 1});
  int goldHits = 0;
  for (float x = scenes::kClapTextX - 200; x <= scenes::kClapTextX + 200; x += 4)
    for (float y = 305; y <= 335; y += 3)
      goldHits += channelSum(win.at(win.px(x), win.py(y)), gold) < 60;
  for (float x = 265; x <= 345; x += 3)
    for (float y = scenes::kPopupY - 50; y <= scenes::kPopupY + 50; y += 3)
      goldHits += channelSum(win.at(win.px(x), win.py(y)), star) < 60;
  EXPECT_EQ(goldHits, 0) << "the perfect popup or the judgement text shows through the win panel";
}

// The win panel's shade over the level row leaves what a blend over the drawn row leaves:
// where the row's stars are brightest (lit past full, and so drawn at full) as anywhere.
TEST_F(DuelScreen, TheWinShadeOverTheLevelRowIsABlendOverWhatWasDrawn) {
  ASSERT_EQ(
      play(std::string(kScene) + "click StartButton\nwait-for attack-bar 15\nscreenshot " +
               file("duel.png") + "\ntap right\nwait-for active WinPanel 8\nwait 1.5\nscreenshot " +
               file("win.png") + "\n",
           1),
      0)
      << output();
  Shot duel(file("duel.png")), win(file("win.png"));
  ASSERT_EQ(duel.error, "");
  ASSERT_EQ(win.error, "");
  const eng::Color dim = pal::kPanelDim;
  auto isStar = [&](int x, int y) {
    Rgb c = duel.at(x, y);
    return c.r >= 235 && c.g <= 120 && c.b <= 70;
  };
  int stars = 0, blended = 0;
  for (int y = duel.py(560); y <= duel.py(440); ++y)
    for (int x = 0; x < duel.width(); ++x) {
      bool inside = true;  // away from the star's soft edge
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) inside = inside && isStar(x + dx, y + dy);
      if (!inside) continue;
      Rgb c = duel.at(x, y);
      auto mix = [&](int v, float d) {
        return static_cast<int>(std::lround(v * (1 - dim.a) + d * 255 * dim.a));
      };
      Rgb want{mix(c.r, dim.r), mix(c.g, dim.g), mix(c.b, dim.b)};
      ++stars;
      blended += screens::distance(win.at(x, y), want) <= 3;
    }
  EXPECT_GT(stars, 30) << "the level row's stars are on screen";
  EXPECT_GE(blended * 100, stars * 98) << blended << " of " << stars << " star pixels";
}

// The bar in grey: the gold window is brighter than the green, the green than the red, and the
// gold window's edges are marked across the frame, where the frame is dark.
TEST_F(DuelScreen, TheBarReadsInGrey) {
  ASSERT_EQ(play(std::string(kScene) +
                     "click StartButton\nwait-for attack-bar 15\nwait 0.8\nscreenshot " +
                     file("bar.png") + "\ntap right\n",
                 1),
            0)
      << output();
  Shot bar(file("bar.png"));
  ASSERT_EQ(bar.error, "");
  int index = -1;
  {
    // The raised bar is the one whose gold window is where the picture has gold.
    for (int i = 0; i < 3 && index < 0; ++i) {
      const battle::BarWindows& w = battle::attackWindows(i);
      float mid = (w.perfect.lo.value + w.perfect.hi.value) / 2 * 1.5f;
      if (channelSum(bar.at(bar.px(mid), bar.py(scenes::kTimingBarY)), rgbOf(pal::kBarPerfect)) <
          60)
        index = i;
    }
  }
  ASSERT_GE(index, 0) << "no bar raised";
  const battle::BarWindows& w = battle::attackWindows(index);
  auto greyAt = [&](float x, float y) {
    return grey(bar.at(bar.px(x * 1.5f), bar.py(scenes::kTimingBarY + y * 1.5f)));
  };
  float y = 10;
  int perfect = greyAt((w.perfect.lo.value + w.perfect.hi.value) / 2, y);
  int right = greyAt(w.right.lo.value + 6, y);
  int wrong = greyAt((battle::kNeedleMin + w.right.lo.value) / 2, y);
  EXPECT_GE(perfect - right, 25) << perfect << " " << right;
  EXPECT_GE(right - wrong, 25) << right << " " << wrong;
  // Across the frame, above the zones: bright at the gold window's edges, dark between them.
  for (float edge : {w.perfect.lo.value, w.perfect.hi.value}) {
    EXPECT_GE(greyAt(edge, 32), 200) << "mark at " << edge;
  }
  EXPECT_LE(greyAt((w.perfect.lo.value + w.perfect.hi.value) / 2, 32), 60) << "the frame";
}

// The current level marker pulses in height as well as colour: over a few frames of its
// 0.3 s pulse its drawn height changes by pixels.
TEST_F(DuelScreen, CurrentMarkerPulsesInHeight) {
  std::string script = kScene;
  for (int i = 0; i < 7; ++i)
    script += "wait 0.05\nscreenshot " + file(std::to_string(i) + "-marker.png") + "\n";
  ASSERT_EQ(play(script, 1), 0) << output();
  int lo = 1 << 30, hi = 0;
  for (int i = 0; i < 7; ++i) {
    Shot s(file(std::to_string(i) + "-marker.png"));
    ASSERT_EQ(s.error, "");
    // Marker 1 (the current one on the first level) sits 150 units below the top, at x -252.
    int x = s.px(-252), cy = s.py(640 - 150);
    Rgb centre = s.at(x, cy);
    int up = 0, down = 0;
    while (up < 40 && channelSum(s.at(x, cy - up - 1), centre) < 30) ++up;
    while (down < 40 && channelSum(s.at(x, cy + down + 1), centre) < 30) ++down;
    int h = up + down + 1;
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  EXPECT_GE(hi - lo, 2) << "heights " << lo << " to " << hi;
  EXPECT_GE(lo, 20);
}

// The hero stays in the picture: at the start panel, through every frame of a jump, and fallen
// behind the lose panel (counted by the blue of his tunic, on a theme with no blue sky).
TEST_F(DuelScreen, TheHeroStaysInView) {
  std::string script = "store set lvl 1\n" + std::string(kScene) +
                       "expect active JungleTemple\nwait 0.3\nscreenshot " + file("start.png") +
                       "\nclick StartButton\nwait-for attack-bar 15\ntap right\n"
                       "wait-for running 5\nwait-for log \"jump\" 10\n";
  for (int i = 0; i < 10; ++i)
    script += "screenshot " + file("jump" + std::to_string(i) + ".png") + "\nwait 0.1\n";
  script +=
      "wait-for attack-bar 15\ntap wrong\nwait-for defence-bar 5\ntap wrong\n"
      "wait-for active LosePanel 5\nwait 0.5\nscreenshot " +
      file("lose.png") + "\n";
  ASSERT_EQ(play(script, 1), 0) << output();
  std::vector<std::string> names{"start.png", "lose.png"};
  for (int i = 0; i < 10; ++i) names.push_back("jump" + std::to_string(i) + ".png");
  for (const std::string& n : names) {
    Shot s(file(n));
    ASSERT_EQ(s.error, "");
    // Above the start button and the menu: the 3D picture only.
    int blue = 0;
    for (int y = 100; y < 880; ++y)
      for (int x = 0; x < s.width(); x += 2) {
        Rgb c = s.at(x, y);
        blue += c.b > c.r * 1.6 + 12 && c.b > c.g * 1.2 + 6;  // kept under the panel's shade
      }
    EXPECT_GE(blue, 3000) << n << ": the hero's tunic is not (all) in the picture";
  }
}

}  // namespace
