// A landscape window: the portrait play area in the middle, the scene going on dimmed at its
// sides, and no column of the picture left pure black.
#include "screen_shot.h"

namespace {

using screens::Rgb;
using screens::Shot;

using LandscapeScreen = screens::WindowScreens;

TEST_F(LandscapeScreen, TheSidesContinueTheSceneWithNoBlackColumn) {
  ASSERT_EQ(play("store set lvl 20\nwait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.5\n"
                 "screenshot " +
                     file("start.png") +
                     "\nclick StartButton\nwait-for attack-bar 15\nwait 0.5\nscreenshot " +
                     file("duel.png") + "\n",
                 {.width = 1280, .height = 720, .args = "--fullscreen"}),
            0)
      << output();
  for (const char* name : {"start.png", "duel.png"}) {
    SCOPED_TRACE(name);
    Shot shot(file(name));
    ASSERT_EQ(shot.error, "");
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);
    int blackColumns = 0;
    for (int x = 0; x < shot.width(); ++x) {
      int black = 0;
      for (int y = 0; y < shot.height(); ++y) {
        Rgb c = shot.at(x, y);
        black += c.r == 0 && c.g == 0 && c.b == 0;
      }
      blackColumns += black == shot.height();
    }
    EXPECT_EQ(blackColumns, 0);
    // The side bands show scenery, not a flat fill: many colours in each.
    int playLeft = (1280 - 405) / 2;
    for (int x0 : {0, 1280 - playLeft}) {
      std::vector<int> seen;
      for (int y = 0; y < shot.height(); y += 6)
        for (int x = x0; x < x0 + playLeft; x += 6) {
          Rgb c = shot.at(x, y);
          int k = (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4);
          if (std::find(seen.begin(), seen.end(), k) == seen.end()) seen.push_back(k);
        }
      EXPECT_GE(seen.size(), 8u) << "the band from x " << x0;
    }
  }
}

}  // namespace
