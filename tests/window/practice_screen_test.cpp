// The practice yard on screen, on screenshots of a real window under Xvfb at the reference size
// and on a tall phone: the readout is drawn in the zone's colour, the strip holds the tap's
// mark, the dummy stands in the scene, and nothing of the start panel shows through the yard.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/palette.h"
#include "screen_shot.h"

namespace {

using screens::Place;
using screens::Rgb;
using screens::rgbOf;
using screens::Shot;

class PracticeScreen : public screens::WindowScreens {};

TEST_F(PracticeScreen, TheReadoutAndTheStripShowTheTapInItsZonesColour) {
  for (const screens::ScreenSize& size : screens::kReferenceAndTallPhone) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    ASSERT_EQ(
        play("wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.3\nscreenshot " +
                 file("start.png") + "\nclick PracticeButton\ntap wrong 5\nwait 0.6\nscreenshot " +
                 file("wrong.png") + "\ntap perfect 5\nwait 0.6\nscreenshot " + file("gold.png") +
                 "\n",
             {.width = size.w, .height = size.h, .args = size.args}),
        0)
        << output();
    Shot start(file("start.png")), wrong(file("wrong.png")), gold(file("gold.png"));
    ASSERT_EQ(start.error + wrong.error + gold.error, "");
    ASSERT_EQ(wrong.width(), size.w);
    Place atStart{start}, atWrong{wrong}, atGold{gold};
    Rgb red = rgbOf(pal::kBarWrong), yellow = rgbOf(pal::kBarPerfect);
    // The readout (680 x 80 at y -192): its glyphs in the zone's colour.
    EXPECT_GT(atWrong.count(0, -192, 680, 80, red), 400);
    EXPECT_LT(atWrong.count(0, -192, 680, 80, yellow), 50);
    EXPECT_GT(atGold.count(0, -192, 680, 80, yellow), 400);
    // The strip (620 x 56 at y -497), dark but for its ticks and gold centre line: the miss
    // is a red mark there.
    EXPECT_GT(atWrong.count(0, -497, 600, 50, red), 100);
    EXPECT_EQ(atStart.count(0, -497, 600, 50, red), 0);
    // The start panel's title, gold on its plate at y 330, does not show through the yard.
    Rgb title = rgbOf(pal::kGoldText);
    EXPECT_GT(atStart.count(0, 330, 560, 100, title, 30), 2000);
    EXPECT_LT(atGold.count(0, 330, 560, 100, title, 30), 200);
    // The dummy stands right of the hero, where the start panel shows the scene behind it.
    int changed = 0, all = 0;
    for (int y = start.height() * 40 / 100; y < start.height() * 60 / 100; y += 3)
      for (int x = start.width() * 55 / 100; x < start.width() * 95 / 100; x += 3, ++all)
        if (screens::distance(start.at(x, y), gold.at(x, y)) > 40) ++changed;
    EXPECT_GT(changed, all / 10) << changed << " of " << all << " pixels changed";
  }
}

}  // namespace
