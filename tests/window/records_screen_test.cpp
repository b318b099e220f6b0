// The records as a player sees them, read back from window screenshots at 720 x 1280: the
// screen's accuracy bar in its three colours at the shares the records give, the lose panel's
// reason and attempt lines, and the win panel's new-best mark, each where the layout puts it.
#include "screen_shot.h"

namespace {

using screens::Rgb;
using screens::Shot;

constexpr Rgb kGold{255, 204, 38}, kGreen{51, 199, 77}, kRed{217, 46, 41};
constexpr Rgb kDanger{255, 102, 89}, kWhite{255, 255, 255}, kGoldText{255, 209, 64};

// Pixels near a colour inside a box of canvas units (centre and size, y up).
int near(const Shot& s, Rgb c, float cx, float cy, float w, float h) {
  int n = 0;
  for (int y = s.py(cy + h / 2); y < s.py(cy - h / 2); ++y)
    for (int x = s.px(cx - w / 2); x < s.px(cx + w / 2); ++x)
      n += screens::distance(s.at(x, y), c) < 40;
  return n;
}

class RecordsScreens : public screens::WindowScreens {};

TEST_F(RecordsScreens, TheScreenAndTheLosePanelsLinesAreDrawn) {
  const std::string records =
      "setup store fresh\nsetup store lvl 4\nsetup store lvl_counter 5\n"
      "setup record attack.gold 10\nsetup record attack.green 20\nsetup record attack.red 10\n"
      "setup record attack.taps 40\nsetup record streak.best 3\nsetup record time.played 4000\n"
      "setup record won.easy 4\nsetup record lost.easy 9\n"
      "setup record boss.5.attempts 6\nsetup record boss.5.best 2\n"
      "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.3\n";
  ASSERT_EQ(play(records + "click RecordsButton\nwait 0.2\nscreenshot " + file("records.png") +
                 "\nclick RecordsCloseButton\nclick StartButton\ntap right 15\n"
                 "wait-for defence-bar 5\ntap wrong\nwait-for active LosePanel 5\nwait 1.5\n"
                 "screenshot " +
                 file("lose.png") + "\n"),
            0)
      << output();
  Shot screen(file("records.png"));
  ASSERT_EQ(screen.error, "");
  // The attack bar (552 units wide at y 318): gold to a quarter, green to three quarters, red.
  const float barY = 318, left = -276, width = 552;
  for (auto [share, colour] : {std::pair{0.12f, kGold}, {0.5f, kGreen}, {0.88f, kRed}})
    EXPECT_GT(near(screen, colour, left + share * width, barY, 20, 14), 150) << share;
  EXPECT_GT(near(screen, kWhite, 0, -255, 600, 36), 300) << "the boss log's row";

  Shot lose(file("lose.png"));
  ASSERT_EQ(lose.error, "");
  EXPECT_GT(near(lose, kDanger, 0, -357, 620, 42), 400) << "Missed the defence";
  EXPECT_GT(near(lose, kWhite, 0, -399, 620, 42), 400) << "the shield's line";
  EXPECT_GT(near(lose, kWhite, 0, -441, 620, 42), 300) << "the attempt line";
}

// Four gold hits in a row on the next level pass the best of 3: marked on the win panel. A case
// of its own, so its window runs beside the one above.
TEST_F(RecordsScreens, ANewBestStreakIsMarkedOnTheWinPanel) {
  ASSERT_EQ(play("setup store fresh\nsetup record streak.best 3\n"
                 "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nclick StartButton\n"
                 "tap perfect 15\nwait-for active WinPanel 15\n"
                 "click NextLevelButton\n"
                 "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.1\nclick StartButton\n"
                 "tap perfect 15\ntap perfect 15\ntap perfect 15\nwait-for active WinPanel 15\n"
                 "expect text WinNewBest \"New best gold streak: 4\"\nwait 1\nscreenshot " +
                 file("win.png") + "\n"),
            0)
      << output();
  Shot win(file("win.png"));
  ASSERT_EQ(win.error, "");
  EXPECT_GT(near(win, kGoldText, 0, -235, 640, 40), 300) << "the new-best mark";
}

}  // namespace
