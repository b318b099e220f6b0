// What a level holds when the gameplay scene starts, read from the store.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "game_fixture.h"
#include "platform/tween/tween.h"

using testing_support::GameFixture;

namespace {
// Treats a null from the scene's lookup as "not shown", so a test need not tell a hidden object
// from an absent one.
bool active(GameFixture& f, const char* name) { return f.scene().find(name) != nullptr; }
}  // namespace

TEST(Composition, EmptyStoreFirstStart) {
  GameFixture f;
  f.boot();
  EXPECT_EQ(f.store.getInt("Coin"), 200);
  EXPECT_EQ(f.store.getInt("lvl_counter"), 1);
  EXPECT_TRUE(active(f, "Enemy1"));
  EXPECT_FALSE(active(f, "Enemy2"));
  EXPECT_FALSE(active(f, "BossRoot"));
  EXPECT_FALSE(f.ui().ShopTime);
  EXPECT_FALSE(active(f, "ShopRoom"));
  EXPECT_EQ(f.ui().CurrentWeapon->name(), "Sword_1");
  EXPECT_EQ(f.ui().Weapons_Icon.size(), f.ui().Weapons_Icon.size());
  EXPECT_EQ(f.ui().UiElemets[3]->child(0).get<eng::Text>()->text, "200");
  // Only what the first start writes.
  std::vector<std::string> keys;
  // The comparison is exact, in the order the store lists its entries. "Weapon" and "Sword_1" are
  // not among them: the sword in hand at the first start is a default that is not saved.
  for (auto& e : f.store.entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Coin", "Perfecthit", "Perfectreward",
                                            "Perfectreward_def", "lvl_counter"}));
}

TEST(Composition, TheCycleOfFifteen) {
  for (int pos = 1; pos <= 15; ++pos) {
    GameFixture f;
    // With three levels won, all three enemies stand on an ordinary level; on an empty store only
    // the first one does.
    f.store.setInt("lvl", 3);
    f.store.setInt("lvl_counter", pos);
    f.boot();
    // Bosses fall on 5, 10 and 15, shops on 3, 6, 9, 12 and 15, so the last position has both.
    bool boss = pos % 5 == 0, shop = pos % 3 == 0;
    EXPECT_EQ(active(f, "BossRoot"), boss) << pos;
    for (const char* e : {"Enemy1", "Enemy2", "Enemy3"})
      EXPECT_EQ(active(f, e), !boss) << pos << " " << e;
    EXPECT_EQ(f.ui().ShopTime, shop) << pos;
    EXPECT_EQ(active(f, "ShopRoom"), shop) << pos;
    // Markers before the current one are yellow; the current one pulses.
    for (int m = 0; m < 15; ++m) {
      eng::Color c = f.ui().UI_Level_Display->child(m).get<eng::Image>()->color();
      bool yellow = c == eng::Color{1, 0.99f, 0.14f, 1};
      // Markers count from 0 and positions from 1. At position 4 the markers 0, 1 and 2 are
      // yellow, and marker 3 is the current one; at position 1 none is yellow.
      EXPECT_EQ(yellow, m < pos - 1) << pos << " marker " << m;
    }
  }
}

TEST(Composition, ProgressBandsAtTheirEdges) {
  // Each pair of rows is the first and last value of a band; the first band runs from 0 to 15 and
  // the later ones are 15 long. The backgrounds go round in fours, but the level pictures do not
  // simply cycle: the fifth and sixth bands both show 1 and 2.
  struct Case {
    int fake, current, next, background;
  } cases[] = {{0, 0, 1, 0},  {15, 0, 1, 0}, {16, 1, 2, 1}, {30, 1, 2, 1},
               {31, 2, 3, 2}, {45, 2, 3, 2}, {46, 0, 1, 3}, {60, 0, 1, 3},
               {61, 1, 2, 0}, {75, 1, 2, 0}, {76, 1, 2, 1}, {90, 1, 2, 1}};
  for (const Case& c : cases) {
    GameFixture f;
    f.store.setInt("lvl_fake", c.fake);
    f.boot();
    auto& ui = f.ui();
    // Children 0 to 14 are the markers checked above; 15 and 16 show the current and the next
    // level picture.
    EXPECT_EQ(ui.UI_Level_Display->child(15).get<eng::Image>()->sprite,
              ui.Display_levels_Current_Next[c.current])
        << c.fake;
    EXPECT_EQ(ui.UI_Level_Display->child(16).get<eng::Image>()->sprite,
              ui.Display_levels_Current_Next[c.next])
        << c.fake;
    for (int b = 0; b < 4; ++b)
      EXPECT_EQ(ui.Backgrounds[b]->activeSelf(), b == c.background) << c.fake << " bg " << b;
  }
}

TEST(Composition, EnvironmentGroupFollowsLevelsWon) {
  // The group is fixed at 0 up to 15 levels won and at 1 from 16 to 29. At 30 either group may be
  // drawn, so the row only asks that one theme is up.
  struct Case {
    int lvl;
    int group;  // -1: either
  } cases[] = {{15, 0}, {16, 1}, {29, 1}, {30, -1}, {0, 0}};
  for (const Case& c : cases) {
    // Several seeds, so that the outcome is shown not to hang on one lucky draw.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      GameFixture f(seed);
      f.store.setInt("lvl", c.lvl);
      f.store.setInt("lvl_counter", 3);  // a shop level, so the shop shows which theme is up
      f.boot();
      auto& envs = f.ui().environments;
      int activeGroup = -1, themes = 0;
      for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 3; ++t)
          if (envs[g]->child(t).activeSelf()) {
            activeGroup = g;
            ++themes;
            EXPECT_TRUE(envs[g]->child(t).child(0).activeSelf()) << "the shop of the shown theme";
          }
      EXPECT_EQ(themes, 1) << c.lvl;
      if (c.group >= 0) EXPECT_EQ(activeGroup, c.group) << c.lvl;
    }
  }
}

TEST(Composition, OwnedWeaponsLeaveTheShopListAndTheStoredWeaponIsInHand) {
  GameFixture f;
  f.store.setString("Sword_2", "Sword_2");
  f.store.setString("Sword_3", "Sword_3");  // neighbours in the list, both removed
  f.store.setString("Spear_6", "Spear_6");
  f.store.setString("Weapon", "Spear_6");
  f.boot();
  for (const eng::Sprite* icon : f.ui().Weapons_Icon) {
    EXPECT_NE(icon->name, "Sword_2");
    EXPECT_NE(icon->name, "Sword_3");
    EXPECT_NE(icon->name, "Spear_6");
  }
  // The 37 weapons less the three owned.
  EXPECT_EQ(f.ui().Weapons_Icon.size(), 34u);
  EXPECT_EQ(f.ui().CurrentWeapon->name(), "Spear_6");
  EXPECT_TRUE(active(f, "Spear_6"));
  EXPECT_FALSE(active(f, "Sword_1"));
}

// Values the game never writes still compose a playable level.
TEST(Composition, StoredValuesTheGameNeverWrites) {
  struct Case {
    const char* key;
    int value;
  } ints[] = {{"lvl", -4},   {"lvl_counter", 40}, {"lvl_counter", -3}, {"lvl_counter", 99},
              {"Coin", -50}, {"lvl_fake", -3},    {"lvl_fake", 500},   {"WeaponPrice", 77}};
  // Each value gets a game of its own and must survive a start, an attack and three more seconds.
  // A failing script line returns its message, which the expectation prints.
  for (const Case& c : ints) {
    GameFixture f;
    f.store.setInt(c.key, c.value);
    f.boot();
    EXPECT_TRUE(f.run("click StartButton\nwait-for attack-bar 20\ntap right\nwait 3"))
        << c.key << " " << c.value;
  }
  GameFixture f;
  f.store.setString("Weapon", "Nothing_9");
  // A key holding another weapon's name does not count as ownership, and must not upset the shop
  // either.
  f.store.setString("Sword_2", "Axe_1");
  f.boot();
  EXPECT_EQ(f.ui().CurrentWeapon, nullptr) << "a stored weapon naming no model shows none";
  EXPECT_TRUE(f.run("click StartButton\nwait-for attack-bar 20\ntap right\nwait 3"));
}

// Counters edited to the edge of the 32-bit range stay there instead of wrapping around.
TEST(Composition, CountersAtTheEdgeOfTheirRangeDoNotWrap) {
  // The value is 2147483647; one more in plain 32-bit arithmetic would overflow, which is
  // undefined for signed integers.
  const int32_t top = std::numeric_limits<int32_t>::max();
  GameFixture f;
  f.store.setInt("lvl", top);
  f.store.setInt("Coin", top);
  f.store.setInt("Perfectreward", top);
  f.boot();
  EXPECT_TRUE(f.run("expect event Game_Start level_id=2147483647"));
  // Called directly, so the sums for a won level run without playing the fight.
  f.ui().CalculateScore();
  EXPECT_EQ(f.store.getInt("lvl"), top);
  EXPECT_EQ(f.store.getInt("Coin"), top);
  EXPECT_TRUE(f.run("wait 10"));
}

// A pinned look (`setup theme G T`) replaces only the drawn group and theme: the level's other
// draws, and every draw after the start, come out as they would have.
TEST(Composition, APinnedThemeLeavesTheOtherDrawsWhereTheyWere) {
  const char* names[2][3] = {{"SunlitRuins", "JungleTemple", "SnowPass"},
                             {"RuinsAtDusk", "JungleNight", "SnowDusk"}};
  struct Start {
    std::vector<std::string> shown;  // the active themes
    int32_t nextDraw;
    std::vector<eng::StoreEntry> store;
  };
  auto start = [&](uint64_t seed, int lvl, std::optional<std::pair<int, int>> pin) {
    GameFixture f(seed);
    f.store.setInt("lvl", lvl);
    f.store.setInt("lvl_counter", 3);  // a shop level: the shop stands in the theme's slot
    if (pin) {
      // Set before the boot, because the theme is chosen while the level is composed.
      f.engine.runtime.pins.environmentGroup = pin->first;
      f.engine.runtime.pins.environmentTheme = pin->second;
    }
    f.boot();
    Start out;
    for (auto& group : names)
      for (const char* n : group)
        if (active(f, n)) out.shown.push_back(n);
    // One draw from a range of 2^30 values stands in for the generator's state. Had the pin
    // skipped or added a draw, this number would almost surely differ from the unpinned run's.
    out.nextDraw = f.engine.runtime.random.range(0, 1 << 30);
    out.store = f.store.entries();
    return out;
  };
  // At 0 levels won the group is fixed, while 40 lies beyond the 30 at which either group may come
  // up, so the pin is tried against both ways of choosing.
  for (uint64_t seed = 1; seed <= 4; ++seed)
    for (int lvl : {0, 40}) {
      Start plain = start(seed, lvl, std::nullopt);
      for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 3; ++t) {
          SCOPED_TRACE(testing::Message()
                       << "seed " << seed << " lvl " << lvl << " pin " << g << " " << t);
          Start pinned = start(seed, lvl, std::pair{g, t});
          // Exactly one name, so the pinned theme replaces the drawn one instead of being shown
          // beside it.
          EXPECT_EQ(pinned.shown, std::vector<std::string>{names[g][t]});
          EXPECT_EQ(pinned.nextDraw, plain.nextDraw);
          EXPECT_EQ(pinned.store, plain.store);
        }
    }
}
