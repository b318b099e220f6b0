// Rules of the duel that need a look inside the running game: tiers, perfect hits and slow
// motion, the boss, the camera offsets, the win's pay and count-up.
#include <gtest/gtest.h>

#include "battle/character_handler.h"
#include "battle/enemy_handler.h"
#include "game_fixture.h"
#include "platform/tween/tween.h"

using testing_support::GameFixture;

// The rows sit on both sides of each tier change: levels 5 and 6 part easy from normal, 15 and 16
// part normal from hard. On the easy tier both bars run at speed 1.
TEST(Duel, DifficultyTierAndBarSpeedsFollowLevelsWon) {
  struct Case {
    int lvl;
    bool easy, normal, hard;
    int bossBlood;
    float attackSpeed, defenceSpeed;
  } cases[] = {
      {0, true, false, false, 4, 1, 1},        {5, true, false, false, 4, 1, 1},
      {6, false, true, false, 6, 1.8f, 2.5f},  {15, false, true, false, 6, 1.8f, 2.5f},
      {16, false, false, true, 7, 2.2f, 2.8f},
  };
  for (const Case& c : cases) {
    GameFixture f;
    // The level has to be in the store before boot, because the tier fields are checked right
    // after it.
    f.store.setInt("lvl", c.lvl);
    f.boot();
    GameHandler& g = f.game();
    EXPECT_EQ(g.easy, c.easy) << c.lvl;
    EXPECT_EQ(g.normal, c.normal) << c.lvl;
    EXPECT_EQ(g.hard, c.hard) << c.lvl;
    EXPECT_EQ(g.bossBlood, c.bossBlood) << c.lvl;
    g.SetCombat();
    // One index serves both kinds of bar. It is read again after the switch to defence, so the
    // check follows whichever bar is in use by then.
    EXPECT_FLOAT_EQ(g.UIAttackBar[static_cast<size_t>(g.RandomAttacK_Defecne_bar_Number)]
                        ->get<eng::AnimationController>()
                        ->speed,
                    c.attackSpeed);
    g.SwitchCombatToDefence();
    EXPECT_FLOAT_EQ(g.UIDefenceBar[static_cast<size_t>(g.RandomAttacK_Defecne_bar_Number)]
                        ->get<eng::AnimationController>()
                        ->speed,
                    c.defenceSpeed);
  }
}

TEST(Duel, PerfectAttackPaysShowsThePopupAndSlowsTimeForAMoment) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15\ntap perfect"));
  // Real time, not game time: the slow motion under test would stretch a window measured on the
  // scaled clock.
  double tapTime = f.clock().realTime();
  EXPECT_EQ(f.store.getInt("Perfecthit"), 1);
  EXPECT_EQ(f.store.getInt("Perfectreward"), 25);
  EXPECT_TRUE(f.game().NiceDefending);
  EXPECT_TRUE(f.game().PerfectHit_bool);
  EXPECT_EQ(f.game().Gift_Coin_txt->text, "+25");
  EXPECT_EQ(f.game().Clap_txt->get<eng::Text>()->text, "Perfect Hit!");
  // Slow from 0.5 s to 0.8 s of real time after the tap.
  std::vector<std::pair<double, float>> scale;
  float popupMax = 0;
  // The samples must run past 0.81 s or the last check below has nothing to look at; 70 frames at
  // 60 a second cover about 1.17 s.
  for (int i = 0; i < 70; ++i) {
    f.frames(1);
    scale.emplace_back(f.clock().realTime() - tapTime, f.clock().timeScale());
    popupMax = std::max(popupMax, f.ui().UiElemets[4]->transform().localScale().x);
  }
  // Samples within 0.01 s of either switch are left unchecked, since a frame landing there may
  // show the old scale or the new one.
  for (auto [t, s] : scale) {
    if (t < 0.49) EXPECT_FLOAT_EQ(s, 1) << t;
    if (t > 0.51 && t < 0.79) EXPECT_FLOAT_EQ(s, 0.1f) << t;
    if (t > 0.81) EXPECT_FLOAT_EQ(s, 1) << t;
  }
  EXPECT_GT(popupMax, 0.9f) << "the perfect-hit popup grows to full size";
}

TEST(Duel, PlainRightAttackPaysNothing) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15\ntap right"));
  EXPECT_EQ(f.store.getInt("Perfecthit"), 0);
  EXPECT_EQ(f.store.getInt("Perfectreward"), 0);
  EXPECT_FALSE(f.game().NiceDefending);
}

// The boss on each tier: a perfect hit knocks the shield off for one health, then plain right
// attacks lower the health bar by the tier's step until it is empty with the last point.
TEST(Duel, BossOnEveryTier) {
  // The hits and the step multiply to a full bar: 3 x 1/3, 5 x 0.2, 6 x 1/6. The hits are also the
  // tier's blood less the point lost with the shield, so 4, 6 and 7 leave 3, 5 and 6.
  struct Case {
    int lvl;
    int rightHitsAfterKnockOff;
    float step;
  } cases[] = {{0, 3, 0.3333333f}, {6, 5, 0.2f}, {16, 6, 0.1666667f}};
  for (const Case& c : cases) {
    GameFixture f;
    f.store.setInt("lvl", c.lvl);
    // With this counter the level holds the boss fight; the assertion on BossFight below stops the
    // case if it does not.
    f.store.setInt("lvl_counter", 5);
    f.boot();
    ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 20")) << c.lvl;
    GameHandler& g = f.game();
    ASSERT_TRUE(g.BossFight && g.Shield);
    eng::Image* fill = f.ui().BossHealthBar->child(1).get<eng::Image>();
    int blood0 = g.bossBlood;
    ASSERT_TRUE(f.run("tap perfect\nwait-for defence-bar 5"));
    EXPECT_FALSE(g.Shield) << c.lvl;
    EXPECT_EQ(g.bossBlood, blood0 - 1) << c.lvl;
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1) << "the knock-off costs a point the bar does not show";
    // A shield knocked off hangs from nothing and is left to the physics, hence no parent and no
    // kinematic flag.
    EXPECT_EQ(g.shield->object().transform().parent(), nullptr);
    EXPECT_FALSE(g.shield->isKinematic);
    for (int hit = 1; hit <= c.rightHitsAfterKnockOff; ++hit) {
      // Each round starts on the defence bar, so the first tap is a block and the second is the
      // attack that costs the boss a point.
      ASSERT_TRUE(f.run("tap right\nwait-for attack-bar 10\ntap right")) << c.lvl << " hit " << hit;
      // The fill is polled because it need not reach its new value on the frame of the tap. On the
      // first tier hit 2 waits for 1 - 2 x 0.3333333, about 0.3333. The max keeps the rounded-up
      // step of 1/6 from asking for a fill just below zero after six hits.
      ASSERT_TRUE(f.until(
          [&] { return std::abs(fill->fillAmount() - std::max(0.0f, 1 - hit * c.step)) < 1e-4f; },
          2))
          << c.lvl << " hit " << hit << " fill " << fill->fillAmount();
      // The last hit ends the fight, so there is no defence turn to wait for after it.
      if (hit < c.rightHitsAfterKnockOff)
        ASSERT_TRUE(f.run("wait-for defence-bar 5")) << c.lvl << " hit " << hit;
    }
    EXPECT_NEAR(fill->fillAmount(), 0, 1e-4);
    EXPECT_TRUE(
        f.run("wait-for action Win 3\nexpect log \"Boss Is Dead....\"\nwait-for active WinPanel 5"))
        << c.lvl;
    EXPECT_EQ(f.store.getInt("lvl"), c.lvl + 1);
    // The level 0 case starts with 200 coins, so its balance of 425 is reduced to the 225 the
    // other tiers show directly.
    EXPECT_EQ(f.store.getInt("Coin") - (c.lvl == 0 ? 200 : 0), 200 + 25)
        << "the boss reward and one perfect hit";
  }
}

TEST(Duel, CameraOffsetsAtTheirMoments) {
  GameFixture f;
  f.boot();
  GameHandler& g = f.game();
  EXPECT_FLOAT_EQ(g.ZDistance, -3.5f);
  ASSERT_TRUE(f.run("click StartButton\nwait-for stopped 10"));
  f.frames(1);
  EXPECT_FLOAT_EQ(g.ZDistance, -1.5f) << "the enemy's intro";
  ASSERT_TRUE(f.run("wait-for attack-bar 5\ntap wrong"));
  EXPECT_FLOAT_EQ(g.ZDistance, -3.5f) << "an attack tap";
  // The extra 0.05 s steps past the 0.5 s mark; the defence check below leaves the same margin
  // over its 0.2 s, counted from the log line.
  ASSERT_TRUE(f.run("wait 0.55"));
  EXPECT_FLOAT_EQ(g.ZDistance, -1.5f) << "0.5 s after the attack";
  ASSERT_TRUE(f.run("wait-for defence-bar 5\ntap right"));
  EXPECT_FLOAT_EQ(g.ZDistance, 2.3f) << "a defence tap";
  ASSERT_TRUE(f.run("wait-for log \"Defend Right\" 3\nwait 0.25"));
  EXPECT_FLOAT_EQ(g.ZDistance, -1.5f) << "0.2 s after the defence";
}

TEST(Duel, CameraFollowKeepsTheOffsetFromThePlayer) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(f.run("click StartButton\nwait 3"));
  float playerZ = f.game().Player->transform().position().z;
  float camZ = f.game().FollowCam->transform().position().z;
  // The camera chases player z + 3.5 with one-second tweens: within a second of running.
  EXPECT_NEAR(camZ, playerZ + 3.5f, 5.5f);
  // The tolerance above would accept a camera up to 2 behind the player (3.5 - 5.5); this narrows
  // it to ahead of the player.
  EXPECT_GT(camZ, playerZ);
}

TEST(Duel, WinCountsCoinsUpOnePerFrameAndPaysOnce) {
  GameFixture f;
  f.boot();
  ASSERT_TRUE(
      f.run("click StartButton\nwait-for attack-bar 15\ntap right\nwait-for active WinPanel 5"));
  EXPECT_EQ(f.coin(), 300);
  // A second hooked animation end after the win changes nothing.
  CharacterHandler::CharacterHandlerCls->RevokeAttackBool();
  // Scoring again by hand must leave the coins and both level counters as the first win set them.
  f.ui().CalculateScore();
  EXPECT_EQ(f.coin(), 300);
  EXPECT_EQ(f.store.getInt("lvl"), 1);
  EXPECT_EQ(f.store.getInt("lvl_counter"), 2);
  eng::Text* coinText = f.ui().UiElemets[3]->child(0).get<eng::Text>();
  std::vector<int> shown;
  // The stored balance is already 300 while the text still counts, so the text is followed for 480
  // frames.
  for (int i = 0; i < 60 * 8; ++i) {
    f.frames(1);
    int v = std::stoi(coinText->text);
    // Repeats are dropped, so the waits before and after the count add nothing. Steps of two would
    // leave 51 entries instead of 101.
    if (shown.empty() || shown.back() != v) shown.push_back(v);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 200);
  EXPECT_EQ(shown.back(), 300);
  EXPECT_EQ(shown.size(), 101u) << "every value from 200 to 300, one a frame";
  // The nine flying coins are children 2 to 10 of the panel, while rewardCoinInitialPos counts
  // from 0.
  for (int i = 0; i < 9; ++i) {
    eng::Vec3 at = f.ui().UiElemets[3]->child(i + 2).transform().position();
    eng::Vec3 home = f.ui().rewardCoinInitialPos[static_cast<size_t>(i)];
    EXPECT_NEAR(glm::distance(at, home), 0, 1e-3) << "coin " << i << " back home";
  }
}

// Each row wraps one counter and lets the other take its last plain step: 90 goes to 0 beside 14
// to 15, then 15 goes to 0 beside 89 to 90. The level itself goes on rising.
TEST(Duel, CountersWrapAtTheEndOfTheirCycles) {
  struct Case {
    int lvl, counter, fake;
    int wantCounter, wantFake;
  } cases[] = {{7, 14, 90, 15, 0}, {14, 15, 89, 0, 90}};
  for (const Case& c : cases) {
    GameFixture f;
    f.store.setInt("lvl", c.lvl);
    f.store.setInt("lvl_counter", c.counter);
    f.store.setInt("lvl_fake", c.fake);
    f.boot();
    // No duel is played; scoring right after boot is enough to move the counters.
    f.ui().CalculateScore();
    EXPECT_EQ(f.store.getInt("lvl_counter"), c.wantCounter);
    EXPECT_EQ(f.store.getInt("lvl_fake"), c.wantFake);
    EXPECT_EQ(f.store.getInt("lvl"), c.lvl + 1);
  }
}

TEST(Duel, CameraOffsetsWhenTheRunResumesAndOverAJumpPad) {
  GameFixture f;
  f.store.setInt("lvl", 2);
  f.boot();
  GameHandler& g = f.game();
  ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15\ntap right\nwait-for running 3"));
  EXPECT_FLOAT_EQ(g.ZDistance, -1.0f) << "the run resumes after a kill";
  ASSERT_TRUE(f.run("wait 1.05"));
  EXPECT_FLOAT_EQ(g.ZDistance, -3.5f) << "enemies remain";
  ASSERT_TRUE(f.run("wait-for log jump 5"));
  EXPECT_FLOAT_EQ(g.ZDistance, -2.3f) << "a jump pad throws the runner";
  float z = g.Player->transform().position().z;
  // The offset's return to -3.5 marks the end of the jump. That number is exact in a float, so
  // comparing with == is sound here.
  ASSERT_TRUE(f.until([&] { return g.ZDistance == -3.5f; }, 2));
  EXPECT_NEAR(g.Player->transform().position().z - z, 8, 0.7f) << "thrown 8 along the track";
  EXPECT_FALSE(g.PlayerAnim->getBool("jump")) << "the jump's end clears its flag";
}
