// Every attack clip carries the player's weapon into the enemy before the clip ends.
#include <gtest/gtest.h>

#include "battle/enemy_handler.h"
#include "game_fixture.h"

using testing_support::GameFixture;

TEST(Reach, EveryPlayerAttackLandsOnTheEnemyBeforeItEnds) {
  for (int variant = 1; variant <= 4; ++variant) {
    GameFixture f;
    f.boot();
    ASSERT_TRUE(f.run("click StartButton\nwait-for attack-bar 15"));
    auto& anim = *f.game().Player->get<eng::AnimationController>();
    f.game().action = "AttackRight";
    anim.setBool("Attack" + std::to_string(variant), true);
    auto* enemy = f.game().Enemy->get<EnemyHandler>();
    bool hitWhileAttacking = f.until([&] { return enemy->dead(); }, 1.0) &&
                             anim.currentState() == "Attack" + std::to_string(variant);
    EXPECT_TRUE(hitWhileAttacking) << "Attack" << variant << " ended in " << anim.currentState();
  }
}
