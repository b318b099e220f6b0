// The autoplay bot on the real game: its skill decides its timing, a seed replays a run, every
// side trip a player takes works, and a level that cannot go on is reported, not waited out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "data/scene_names.h"
#include "level/ui_handler.h"
#include "platform/engine/engine.h"
#include "scenes/scenes.h"

namespace {

// The real game on a store, booted, with a bot at the wheel.
struct BotGame {
  explicit BotGame(app::BotSettings settings, eng::ProgressStore* own = nullptr)
      : store(own ? *own : memory), engine(store, eng::EngineConfig{1, ""}) {
    engine.physics.simulateParticles = false;
    scenes::registerAll(engine.runtime.scenes);
    bot = std::make_unique<app::Autoplayer>(engine, settings);
    engine.boot(data::scene::kBoot);
  }
  // Plays n levels; stops at a fault, which fails the test.
  std::vector<app::LevelResult> play(int n) {
    std::vector<app::LevelResult> results;
    for (int i = 0; i < n; ++i) {
      auto r = bot->playLevel();
      if (!r) {
        ADD_FAILURE() << "level " << i + 1 << ": " << bot->fault();
        break;
      }
      EXPECT_EQ(r->coins, store.getInt("Coin")) << "level " << r->level;
      results.push_back(*r);
    }
    return results;
  }
  eng::MemoryStore memory;
  eng::ProgressStore& store;
  eng::Engine engine;
  std::unique_ptr<app::Autoplayer> bot;
};

app::BotSettings skilled(float skill) {
  app::BotSettings s;
  s.skill = skill;
  return s;
}

TEST(Autoplay, SkillDecidesTheTiming) {
  {
    // Nearly always perfect: every level won, the boss of level 5 and the shops included, and
    // each win moves the player on by one level, through the tiers.
    BotGame game(skilled(1));
    auto results = game.play(12);
    ASSERT_EQ(results.size(), 12u);
    for (size_t i = 0; i < results.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(results[i].won);
      EXPECT_EQ(results[i].level, static_cast<int>(i) + 1);
      EXPECT_EQ(results[i].boss, results[i].level % 5 == 0);
      EXPECT_EQ(results[i].shop, results[i].level % 3 == 0);
      EXPECT_EQ(results[i].tier, i < 6 ? app::Tier::Easy : app::Tier::Normal);
      EXPECT_GT(results[i].taps, 0);
      EXPECT_EQ(results[i].perfectHits, results[i].taps);
    }
    EXPECT_EQ(game.store.getInt("lvl"), 12);
  }
  {
    // Random timing: mostly wrong, and the first boss is never passed.
    BotGame game(skilled(0));
    auto results = game.play(12);
    const app::AutoplayTotals& t = game.bot->totals();
    EXPECT_GT(t.taps - t.perfectHits - t.rightHits, t.taps / 2);
    EXPECT_LT(t.wins(), 5);
    EXPECT_LT(game.store.getInt("lvl"), 5);
  }
}

TEST(Autoplay, ASeedReplaysTheRun) {
  auto runOf = [](uint64_t seed) {
    app::BotSettings s = skilled(0.6f);
    s.seed = seed;
    BotGame game(s);
    std::string trail;
    for (const app::LevelResult& r : game.play(8))
      trail += std::to_string(r.level) + (r.won ? "+" : "-") + std::to_string(r.coins) + r.weapon +
               "@" + std::to_string(r.frames) + " ";
    return trail;
  };
  const std::string first = runOf(5);
  EXPECT_EQ(runOf(5), first);
  EXPECT_NE(runOf(6), first);
}

TEST(Autoplay, TakesEverySideTripAPlayerTakes) {
  app::BotSettings s = skilled(1);
  s.weaponRoomChance = s.weaponOfferChance = s.rewardAdChance = 1;
  BotGame game(s);
  std::vector<app::LevelResult> results = game.play(6);
  ASSERT_EQ(results.size(), 6u);
  const app::AutoplayTotals& t = game.bot->totals();
  EXPECT_EQ(t.shopVisits, 2);
  EXPECT_EQ(t.adsWatched, 4) << "both reward buttons of both shops";
  EXPECT_GE(t.purchases, 1);
  EXPECT_GE(t.coinsSpent, 600);
  EXPECT_GE(t.weaponOffersTaken, 1);
  // The trip after a win comes with the next level; whatever was chosen last in the weapon room
  // is in hand at its start.
  game.bot->playLevel();
  EXPECT_EQ(t.weaponRoomVisits, 6);
  ASSERT_NE(UIHandler::UiHandlerCls, nullptr);
  ASSERT_NE(UIHandler::UiHandlerCls->CurrentWeapon, nullptr);
  EXPECT_EQ(UIHandler::UiHandlerCls->CurrentWeapon->name(), game.store.getString("Weapon"));
}

// Writes of the level count fail, as they would on a full disk.
class FailingStore : public eng::MemoryStore {
 public:
  void setInt(const std::string& key, int32_t value) override {
    if (key == "lvl") {
      reportError("progress store: lvl not saved: disk full");
      return;
    }
    MemoryStore::setInt(key, value);
  }
};

TEST(Autoplay, ALevelThatCannotGoOnIsReportedWithWhereItStood) {
  {
    app::BotSettings s = skilled(0.9f);
    s.stallSeconds = 1;  // the first duel is further away than that
    BotGame game(s);
    EXPECT_FALSE(game.bot->playLevel());
    const std::string& fault = game.bot->fault();
    EXPECT_NE(fault.find("no progress for 1 s of game in level 1"), std::string::npos) << fault;
    EXPECT_NE(fault.find("scene \"Relic Skirmish(RandomMap)\""), std::string::npos) << fault;
    EXPECT_NE(fault.find("mode \"Run\""), std::string::npos) << fault;
  }
  {
    FailingStore failing;
    BotGame game(skilled(1), &failing);
    EXPECT_FALSE(game.bot->playLevel());
    EXPECT_EQ(game.bot->fault(),
              "the progress store failed: progress store: lvl not saved: disk full");
  }
}

// Values the game never writes: the bot plays on from each through shops, a boss, rewarded ads
// and the weapon room (under the sanitizers this is where an out-of-range access would show).
TEST(Autoplay, PlaysOnFromValuesTheGameNeverWrites) {
  struct Case {
    const char* key;
    int32_t number;
    const char* text;
  } cases[] = {
      {"Coin", -50, nullptr},
      {"lvl", -4, nullptr},
      {"lvl_counter", 99, nullptr},
      {"lvl_counter", -3, nullptr},
      {"lvl_counter", 14, nullptr},
      {"lvl_fake", -3, nullptr},
      {"lvl_fake", 500, nullptr},
      {"WeaponPrice", 77, nullptr},
      {"WeaponPrice", -2, nullptr},
      {"Weapon", 0, "Nothing_9"},
      {"Weapon", 0, "Sword_99"},
      {"Sword_2", 0, "Axe_1"},
      {"Spear_4", 0, "Spear_4 "},
      {"btn1_100coin", 7, nullptr},
      // At the edge of the 32-bit range the counters stay put instead of wrapping around.
      {"Coin", 2147483647, nullptr},
      {"lvl", 2147483647, nullptr},
      {"Coin", -2147483647 - 1, nullptr},
      {"lvl_counter", -2147483647 - 1, nullptr},
      {"lvl_counter", 2147483647, nullptr},
      {"lvl_fake", -2147483647 - 1, nullptr},
      {"lvl", -2147483647 - 1, nullptr},
      {"WeaponPrice", 2147483647, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.text ? c.text : std::to_string(c.number)));
    eng::MemoryStore store;
    if (c.text)
      store.setString(c.key, c.text);
    else
      store.setInt(c.key, c.number);
    app::BotSettings s = skilled(0.9f);
    s.weaponRoomChance = s.rewardAdChance = s.weaponOfferChance = 0.5;
    BotGame game(s, &store);
    EXPECT_EQ(game.play(4).size(), 4u);
  }
}

}  // namespace
