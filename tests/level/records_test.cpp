// The records' tricky rules, on the real game: the gold streak carried across attempts, the time
// played without its pauses and without losing the parts of a second, and the screen's bars.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_fixture.h"
#include "level/records.h"

using testing_support::GameFixture;

namespace {

struct StreakCase {
  const char* what;
  int current, best;  // stored before the attempt
  const char* taps;   // G gold, g green, R red, in order
  int nowCurrent, nowBest;
  bool marked;
};

const StreakCase kStreaks[] = {
    {"a gold tap goes on with the stored run", 4, 5, "G", 5, 5, false},
    {"passing the best is marked", 4, 5, "GG", 6, 6, true},
    {"a green tap ends the run", 4, 9, "GgGG", 2, 9, false},
    {"the longest run inside the attempt counts", 2, 3, "GRGGGGR", 0, 4, true},
    {"the run before the first miss joins the stored one", 3, 3, "GGR", 0, 5, true},
    {"the first gold taps ever are no news", 0, 0, "GGG", 3, 3, false},
    {"a miss resets the current run only", 7, 7, "R", 0, 7, false},
    {"no tap changes nothing", 1, 1, "", 1, 1, false},
};

TEST(Records, TheGoldStreakRunsAcrossAttemptsUntilATapThatIsNotGold) {
  for (const StreakCase& c : kStreaks) {
    SCOPED_TRACE(c.what);
    GameFixture f;
    f.store.setRecordInt(records::name::kStreakCurrent, c.current);
    f.store.setRecordInt(records::name::kStreakBest, c.best);
    f.boot();
    records::beginAttempt();
    for (const char* t = c.taps; *t; ++t)
      records::tap(records::Bar::Attack, *t == 'G'   ? records::Colour::Gold
                                         : *t == 'g' ? records::Colour::Green
                                                     : records::Colour::Red);
    records::Summary s = records::endAttempt(false);
    EXPECT_EQ(f.store.getRecordInt(records::name::kStreakCurrent), c.nowCurrent);
    EXPECT_EQ(f.store.getRecordInt(records::name::kStreakBest), c.nowBest);
    EXPECT_EQ(s.newBestStreak, c.marked);
    EXPECT_EQ(f.store.getRecordInt("attack.taps"), static_cast<int>(std::strlen(c.taps)));
    // An attempt ends once: what comes after it is nobody's.
    records::tap(records::Bar::Attack, records::Colour::Gold);
    EXPECT_FALSE(records::endAttempt(false).written);
    EXPECT_EQ(f.store.getRecordInt(records::name::kStreakCurrent), c.nowCurrent);
  }
}

// Whole seconds are written, and the part of a second left over is not lost: after any number
// of attempts the record is the whole seconds of all the time played, pauses left out.
TEST(Records, TimePlayedLeavesOutPausesAndKeepsThePartsOfASecond) {
  GameFixture f;
  f.boot();
  f.frames(37);
  f.clock().setTimeScale(0);  // a pause: the window lost its focus
  f.frames(600);
  f.clock().setTimeScale(1);
  EXPECT_NEAR(f.clock().realTime() - f.clock().playedTime(), 10.0, 1e-9);
  for (int i = 0; i < 5; ++i) {
    records::beginAttempt();
    f.frames(41);
    records::endAttempt(i % 2 == 0);
    EXPECT_EQ(f.store.getRecordInt(records::name::kTimePlayed),
              static_cast<int>(std::floor(f.clock().playedTime())));
  }
  EXPECT_EQ(f.store.getRecordInt("won.easy"), 3);
  EXPECT_EQ(f.store.getRecordInt("lost.easy"), 2);
}

// The accuracy bars are three fills over each other from the left: gold, gold and green, all.
TEST(Records, TheScreensBarsShowTheShares) {
  GameFixture f;
  f.store.setRecordInt("defence.gold", 1);
  f.store.setRecordInt("defence.green", 2);
  f.store.setRecordInt("defence.red", 5);
  f.boot();
  ASSERT_TRUE(f.run("click RecordsButton\nexpect active RecordsPanel"));
  eng::SceneObject& bar = *f.scene().find("DefenceAccuracyBar");
  auto fillOf = [&](const char* name) {
    for (eng::Transform* t : bar.transform().children())
      if (t->object().name() == name) return t->object().get<eng::Image>()->fillAmount();
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(fillOf("Gold"), 1.0f / 8);
  EXPECT_FLOAT_EQ(fillOf("Green"), 3.0f / 8);
  EXPECT_FLOAT_EQ(fillOf("Red"), 1.0f);
  eng::SceneObject& empty = *f.scene().find("AttackAccuracyBar");
  for (eng::Transform* t : empty.transform().children())
    if (auto* img = t->object().get<eng::Image>()) EXPECT_EQ(img->fillAmount(), 0) << "no taps";
}

}  // namespace
