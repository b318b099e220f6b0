// Every attack clip carries the player's weapon into the enemy before the clip ends.
#include <gtest/gtest.h>

#include "battle/enemy_handler.h"
#include "game_fixture.h"

using testing_support::GameFixture;

TEST(Reach, EveryPlayerAttackLandsOnTheEnemyBeforeItEnds) {
  for (int variant = 1; variant <= 4; ++variant) {
    GameFixture f;
    f.boot();
    // The clip is forced only after the script has started the round and seen the attack bar, so
    // each variant begins from the same point of a fresh game.
    ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15"));
    auto& anim = *f.game().Player->get<eng::AnimationController>();
    f.game().action = "AttackRight";
    anim.setBool("Attack" + std::to_string(variant), true);
    auto* enemy = f.game().Enemy->get<EnemyHandler>();
    // The state is read right after the wait ends, so a kill counts only while the forced clip is
    // still current. If the enemy outlives the 1.0 limit, && skips the state check and the test
    // fails.
    bool hitWhileAttacking = f.until([&] { return enemy->dead(); }, 1.0) &&
                             anim.currentState() == "Attack" + std::to_string(variant);
    EXPECT_TRUE(hitWhileAttacking) << "Attack" << variant << " ended in " << anim.currentState();
  }
}

// Every enemy attack, the boss's included, carries its weapon into the player.
TEST(Reach, EveryEnemyAttackLandsOnThePlayerBeforeItEnds) {
  for (bool boss : {false, true})
    for (int variant = 1; variant <= 3; ++variant) {
      GameFixture f;
      // The counter has to be in the store before boot for the game to come up with the boss.
      if (boss) f.store.setInt("lvl_counter", 5);
      f.boot();
      ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 20"));
      f.game().action = "DefenceRight";
      auto& anim = *f.game().Enemy->get<eng::AnimationController>();
      anim.setBool("Attack" + std::to_string(variant), true);
      bool landed = false;
      // Steps one frame at a time, 60 at most, and searches the log after each. A frame without a
      // hit must still be inside the forced clip, so a clip that ends early is reported on the
      // frame it happens.
      for (int i = 0; i < 60 && !landed; ++i) {
        f.frames(1);
        landed = f.run("expect log \"Defend Right\"");
        if (!landed)
          EXPECT_EQ(anim.currentState(), "Attack" + std::to_string(variant))
              << "the clip ended first";
      }
      EXPECT_TRUE(landed) << (boss ? "boss " : "enemy ") << "Attack" << variant;
    }
}
