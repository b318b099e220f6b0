/*
 * Pins down the table of stored keys that the game declares: which keys exist and in what order,
 * which values each may hold, and how reads and writes go through that declaration. Lookups hand
 * back a pointer into the table, which the range checks and reads then work from. Index keys,
 * limited settings and plain counters each treat an out-of-range stored value differently, so they
 * have separate tests. Store tests build an in-memory store of their own, so no value carries over
 * from one test to another.
 */
#include "data/keys.h"

#include <gtest/gtest.h>

#include <optional>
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

// Order is part of the expectation: entry i is compared with entry i of the declared table. A key
// added to the declaration needs a line here at the same position, or the entries after it stop
// matching.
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
    {"RenderScale", StoreKind::Int, KeyLife::Lifetime},
    {"DailyStreak", StoreKind::Int, KeyLife::Lifetime},
    {"DailyBest", StoreKind::Int, KeyLife::Lifetime},
    {"DailyLastPaid", StoreKind::Int, KeyLife::Lifetime},
};

TEST(Keys, KeySetIsTheNamedKeysThenEveryOwnershipKey) {
  std::vector<ExpectedKey> expected = kNamed;
  // Each weapon adds a string key named after itself, in catalogue order. With 21 named keys and
  // 37 weapons the table holds 58 entries.
  for (const data::Weapon& w : data::allWeapons())
    expected.push_back({w.name, StoreKind::String, KeyLife::Lifetime});
  auto all = data::allKeys();
  // Fatal on a mismatch, because the loop below indexes `all` up to the expected size and would
  // run past the end of a shorter table.
  ASSERT_EQ(all.size(), kNamed.size() + static_cast<size_t>(data::kWeaponCount));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(all[i].name, expected[i].name);
    EXPECT_EQ(all[i].kind, expected[i].kind);
    EXPECT_EQ(all[i].life, expected[i].life);
    // Compares addresses, not contents: the lookup must return the very element that `all` refers
    // to. A table handed out as a copy would fail here even with equal entries.
    EXPECT_EQ(data::findKey(expected[i].name), &all[i]);
  }
}

TEST(Keys, LookupIsExact) {
  // Near misses of real keys: other letter case, a trailing space, an extra letter, a number past
  // the last sword, and a bare prefix of three declared keys.
  for (const char* name : {"", "LVL", "coin", "Coin ", "Weapons", "sword_1", "Sword_12", "Perfect"})
    EXPECT_EQ(data::findKey(name), nullptr) << name;
}

TEST(Keys, ProducedRanges) {
  struct Case {
    const char* key;
    int32_t value;
    bool produced;
  };
  // Where a range has an edge, the values sit on both sides of it, so 90 passes for "lvl_fake" and
  // 91 does not. "Weapon" is a string key, so an integer is refused for it whatever its value.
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
  // The lookup is dereferenced unchecked, so a case may name declared keys only.
  for (const Case& c : cases)
    EXPECT_EQ(data::isProducedValue(*data::findKey(c.key), c.value), c.produced)
        << c.key << " " << c.value;

  const auto& weapon = *data::findKey("Weapon");
  const auto& axe = *data::findKey("Axe_5");
  // The weapon in hand may be empty or any catalogue name. The specials end at 6, so "Special_7"
  // is refused.
  EXPECT_TRUE(data::isProducedValue(weapon, ""));
  EXPECT_TRUE(data::isProducedValue(weapon, "Special_2"));
  EXPECT_FALSE(data::isProducedValue(weapon, "Special_7"));
  // An ownership key is narrower: empty or its own name, so even another real axe is refused.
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

namespace {

// Reading a key through its declaration. "WeaponPrice" is an index: a stored value past the
// ladder reads as the first price's 0. Before reads went through the declaration, the shop and
// the unlock share took such a value as 0 but the weapon room clamped it (to 9 above, 0 below).
TEST(Keys, AnIndexOutsideItsTableReadsAsItsDefault) {
  struct Case {
    const char* what;
    std::optional<int32_t> stored;  // nothing: never written
    int32_t shopBefore, roomBefore, now;
  };
  const Case cases[] = {
      {"never written", std::nullopt, 0, 0, 0},
      {"first", 0, 0, 0, 0},
      {"last", 9, 9, 9, 9},
      {"one past the ladder", 10, 0, 9, 0},
      {"far past it", INT32_MAX, 0, 9, 0},
      {"below it", -1, 0, 0, 0},
      {"lowest", INT32_MIN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new store per case keeps the "never written" case truly without the key.
    eng::MemoryStore store;
    if (c.stored) store.setInt("WeaponPrice", *c.stored);
    EXPECT_EQ(data::read(store, "WeaponPrice"), c.now) << c.what;
    EXPECT_EQ(c.now, c.shopBefore) << c.what << ": the shop asks what it asked before";
  }
  eng::MemoryStore text;
  // The text "5" would be a valid index if it were parsed; the expected 0 shows that the kind of
  // the entry is checked first.
  text.setString("WeaponPrice", "5");
  EXPECT_EQ(data::read(text, "WeaponPrice"), 0) << "a string reads as never written";
}

// "TapOffsetMs" beyond the calibration's range reads as the nearer limit, as the judgement
// clamped it by hand before reads went through the declaration.
TEST(Keys, ASettingOutsideItsRangeReadsAsTheNearerLimit) {
  struct Case {
    std::optional<int32_t> stored;  // nothing: never written
    int32_t judgedBefore, now;
  };
  // Unlike the price index, which falls back to its default, a value past a limit stops at that
  // limit: 151 reads as 150, not 0.
  const Case cases[] = {
      {std::nullopt, 0, 0}, {0, 0, 0},
      {-150, -150, -150},   {150, 150, 150},
      {151, 150, 150},      {INT32_MAX, 150, 150},
      {-151, -150, -150},   {INT32_MIN, -150, -150},
  };
  for (const Case& c : cases) {
    eng::MemoryStore store;
    if (c.stored) store.setInt("TapOffsetMs", *c.stored);
    std::string what = c.stored ? std::to_string(*c.stored) : std::string("never written");
    EXPECT_EQ(data::read(store, "TapOffsetMs"), c.now) << what;
    EXPECT_EQ(c.now, c.judgedBefore) << what << ": presses are judged as before";
  }
}

TEST(Keys, OtherKeysReadAsStoredAndAnUnwrittenKeyReadsItsDefault) {
  eng::MemoryStore store;
  // Both values lie outside what the game produces for these keys, yet they come back unchanged:
  // neither clamped nor replaced by the default.
  store.setInt("Coin", -50);
  store.setInt("lvl_fake", 500);
  EXPECT_EQ(data::read(store, "Coin"), -50);
  EXPECT_EQ(data::read(store, "lvl_fake"), 500);
  EXPECT_EQ(data::read(store, "lvl"), 0);

  // A declaration made by hand with a default of 7, so that a default taken from the declaration
  // can be told apart from a plain 0.
  data::KeyInfo volume;
  volume.name = "Volume";
  volume.kind = eng::StoreKind::Int;
  volume.maxValue = 10;
  volume.defaultValue = 7;
  EXPECT_EQ(data::read(store, volume), 7);
  store.setInt("Volume", 0);
  EXPECT_EQ(data::read(store, volume), 0) << "a written 0 is not the default";
}

#ifdef RELIC_ASSERTIONS
// Each death check runs its statement in a child process, so an aborted write leaves this process
// and its store as they were. The expected text is a pattern matched against the child's error
// output.
TEST(KeysDeathTest, TheGameWritingAValueOutOfRangeIsAFault) {
  eng::MemoryStore store;
  data::write(store, "WeaponPrice", 9);
  EXPECT_EQ(store.getInt("WeaponPrice"), 9);
  EXPECT_DEATH(data::write(store, "WeaponPrice", 10), "out of range, 10, for \"WeaponPrice\"");
  EXPECT_DEATH(data::write(store, "btn1_100coin", -1), "btn1_100coin");
  // A string key and an undeclared name are refused with the same message, since neither is
  // declared as an integer.
  EXPECT_DEATH(data::write(store, "Weapon", 1), "not a declared integer key");
  EXPECT_DEATH(data::write(store, "Nothing", 1), "not a declared integer key");
  // From an edited store the rules' results are written as they are.
  store.setInt("lvl_fake", -3);
  data::write(store, "lvl_fake", -2);
  EXPECT_EQ(store.getInt("lvl_fake"), -2);
}
#endif

}  // namespace
