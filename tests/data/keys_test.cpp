#include "data/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/weapons.h"

namespace {

using data::KeyLife;
using eng::StoreKind;

struct ExpectedKey {
  std::string name;
  StoreKind kind;
  KeyLife life;
};

const std::vector<ExpectedKey> kNamed = {
    {"lvl", StoreKind::Int, KeyLife::Lifetime},
    {"lvl_fake", StoreKind::Int, KeyLife::Lifetime},
    {"lvl_counter", StoreKind::Int, KeyLife::Lifetime},
    {"Coin", StoreKind::Int, KeyLife::Lifetime},
    {"Perfecthit", StoreKind::Int, KeyLife::PerAttempt},
    {"Perfectreward", StoreKind::Int, KeyLife::PerAttempt},
    {"Perfectreward_def", StoreKind::Int, KeyLife::PerAttempt},
    {"Enemykilled", StoreKind::Int, KeyLife::Lifetime},
    {"WeaponPrice", StoreKind::Int, KeyLife::Lifetime},
    {"UnlockAmount", StoreKind::Int, KeyLife::Lifetime},
    {"btn1_100coin", StoreKind::Int, KeyLife::TransientFlag},
    {"btn2_100coin", StoreKind::Int, KeyLife::TransientFlag},
    {"Weapon", StoreKind::String, KeyLife::Lifetime},
    {"Mute", StoreKind::Int, KeyLife::Lifetime},
    {"VibrationOff", StoreKind::Int, KeyLife::Lifetime},
    {"TapOffsetMs", StoreKind::Int, KeyLife::Lifetime},
    {"ReducedMotion", StoreKind::Int, KeyLife::Lifetime},
};

TEST(Keys, KeySetIsTheNamedKeysThenEveryOwnershipKey) {
  std::vector<ExpectedKey> expected = kNamed;
  for (const data::Weapon& w : data::allWeapons())
    expected.push_back({w.name, StoreKind::String, KeyLife::Lifetime});
  auto all = data::allKeys();
  ASSERT_EQ(all.size(), 54u);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(all[i].name, expected[i].name);
    EXPECT_EQ(all[i].kind, expected[i].kind);
    EXPECT_EQ(all[i].life, expected[i].life);
    EXPECT_EQ(data::findKey(expected[i].name), &all[i]);
  }
}

TEST(Keys, LookupIsExact) {
  for (const char* name : {"", "LVL", "coin", "Coin ", "Weapons", "sword_1", "Sword_12", "Perfect"})
    EXPECT_EQ(data::findKey(name), nullptr) << name;
}

TEST(Keys, ProducedRanges) {
  struct Case {
    const char* key;
    int32_t value;
    bool produced;
  };
  const std::vector<Case> cases = {
      {"lvl_fake", 0, true},
      {"lvl_fake", 90, true},
      {"lvl_fake", 91, false},
      {"lvl_counter", 15, true},
      {"lvl_counter", 16, false},
      {"WeaponPrice", 9, true},
      {"WeaponPrice", 10, false},
      {"Coin", 0, true},
      {"Coin", -1, false},
      {"Coin", INT32_MAX, true},
      {"Perfectreward", 50, true},
      {"Perfectreward", 30, false},
      {"Perfectreward_def", 0, true},
      {"Perfectreward_def", 25, false},
      {"UnlockAmount", 101, false},
      {"btn1_100coin", 1, true},
      {"btn2_100coin", 2, false},
      {"Weapon", 0, false},
      {"TapOffsetMs", -150, true},
      {"TapOffsetMs", 150, true},
      {"TapOffsetMs", 151, false},
      {"ReducedMotion", 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data::isProducedValue(*data::findKey(c.key), c.value), c.produced)
        << c.key << " " << c.value;

  const auto& weapon = *data::findKey("Weapon");
  const auto& axe = *data::findKey("Axe_5");
  EXPECT_TRUE(data::isProducedValue(weapon, ""));
  EXPECT_TRUE(data::isProducedValue(weapon, "Special_2"));
  EXPECT_FALSE(data::isProducedValue(weapon, "Special_7"));
  EXPECT_TRUE(data::isProducedValue(axe, ""));
  EXPECT_TRUE(data::isProducedValue(axe, "Axe_5"));
  EXPECT_FALSE(data::isProducedValue(axe, "Axe_4"));
  EXPECT_FALSE(data::isProducedValue(*data::findKey("Coin"), "200"));
}

TEST(Keys, PriceLadder) {
  EXPECT_EQ(std::vector<int32_t>(data::kPriceLadder.begin(), data::kPriceLadder.end()),
            (std::vector<int32_t>{600, 750, 1050, 1350, 1800, 2250, 2900, 3800, 4900, 6400}));
  // Every index "WeaponPrice" can hold names a price.
  EXPECT_EQ(data::findKey("WeaponPrice")->maxValue + 1,
            static_cast<int32_t>(data::kPriceLadder.size()));
}

}  // namespace
