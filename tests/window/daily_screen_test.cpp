// The daily challenge on screen, on screenshots of a real window under Xvfb at the reference
// size and on a tall phone: the streak's badge is drawn on the start panel, and the daily's
// result panel shows its outcome and the streak in gold over the dimmed scene.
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

// Each size is its own case, so the two windows run side by side.
class DailyScreen : public screens::WindowScreens,
                    public ::testing::WithParamInterface<screens::ScreenSize> {};

INSTANTIATE_TEST_SUITE_P(ReferenceAndTallPhone, DailyScreen,
                         ::testing::ValuesIn(screens::kReferenceAndTallPhone),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_P(DailyScreen, TheStreakShowsOnTheStartPanelAndTheResultPanel) {
  const screens::ScreenSize& size = GetParam();
  const std::string setup =
      "setup date 2027-01-06\nsetup store fresh\nsetup store lvl 3\nsetup store Coin 500\n"
      "setup store DailyStreak 2\nsetup store DailyBest 4\nsetup store DailyLastPaid 20270105\n";
  ASSERT_EQ(play(setup + "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.5\nscreenshot " +
                     file("start.png") +
                     "\nclick DailyButton\nwait-for attack-bar 15\ntap right\n"
                     "wait-for attack-bar 15\ntap right\nwait-for attack-bar 15\ntap right\n"
                     "wait-for active DailyPanel 8\nwait 1\nscreenshot " +
                     file("panel.png") + "\n",
                 {.width = size.w, .height = size.h, .args = size.args}),
            0)
      << output();
  Shot start(file("start.png")), panel(file("panel.png"));
  ASSERT_EQ(start.error + panel.error, "");
  ASSERT_EQ(panel.width(), size.w);
  Place atStart{start}, atPanel{panel};
  Rgb gold = rgbOf(pal::kGoldText);
  // Under the start button nothing else is gold: the badge's words are.
  EXPECT_GT(atStart.count(0, -470, 700, 300, gold, 30), 150);
  // The result panel: the title and the streak in gold, where the scene was before.
  EXPECT_GT(atPanel.count(0, 330, 600, 110, gold, 30), 2000);
  EXPECT_GT(atPanel.count(0, 165, 600, 90, gold, 30), 1000);
  EXPECT_LT(atStart.count(0, 165, 600, 90, gold, 30), 100);
}

}  // namespace
