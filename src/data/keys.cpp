/*
 * Holds the table that declares the game's saved values and the checked way to read and write the
 * integer ones. Rows for the fixed names are built and checked at compile time; one row per weapon
 * is added behind them on the first lookup, and that joined list then serves for the rest of the
 * run. Reads and writes by name first look up the row, stopping the program if it is no integer
 * key, and then pass to the overloads that take the row. The list is the file's only state; the
 * values themselves stay in the store the caller hands in.
 */
#include "data/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "data/weapons.h"

namespace data {

namespace {

using eng::StoreKind;

// The initialiser is positional, so its order must follow KeyInfo's fields. The two fields it
// leaves out keep their defaults: a key never written reads 0, and an out-of-range value is read
// as stored.
constexpr KeyInfo intKey(std::string_view name, KeyLife life, int32_t min, int32_t max,
                         std::string_view meaning, int32_t step = 1) {
  return KeyInfo{name, StoreKind::Int, life, min, max, step, StringValues::NotAString, meaning};
}

// An index: a stored value past its table reads as the default.
constexpr KeyInfo indexKey(std::string_view name, KeyLife life, int32_t last,
                           std::string_view meaning) {
  KeyInfo k = intKey(name, life, 0, last, meaning);
  k.outOfRange = OutOfRange::ReadsDefault;
  return k;
}

// A setting whose stored value beyond the range reads as the nearer end of it.
constexpr KeyInfo clampedKey(std::string_view name, KeyLife life, int32_t min, int32_t max,
                             std::string_view meaning) {
  KeyInfo k = intKey(name, life, min, max, meaning);
  k.outOfRange = OutOfRange::Clamped;
  return k;
}

// One row a key. A new key is one row here and its name in keys.h; the checks below hold
// every row to a name of its own and a default the game could have written.
constexpr KeyInfo kNamedKeys[] = {
    intKey(key::lvl, KeyLife::Lifetime, 0, kNoLimit, "levels won; the level played is lvl + 1"),
    intKey(key::lvl_fake, KeyLife::Lifetime, 0, 90,
           "position in the display cycle; after 90 comes 0"),
    intKey(key::lvl_counter, KeyLife::Lifetime, 0, 15,
           "position in the level cycle of 15; a stored 0 stands for 1"),
    intKey(key::Coin, KeyLife::Lifetime, 0, kNoLimit, "coin balance"),
    intKey(key::Perfecthit, KeyLife::PerAttempt, 0, kNoLimit,
           "perfect attack hits in this attempt"),
    intKey(key::Perfectreward, KeyLife::PerAttempt, 0, kNoLimit,
           "coins earned by perfect hits in this attempt, 25 a hit", 25),
    intKey(key::Perfectreward_def, KeyLife::PerAttempt, 0, 0,
           "second per-attempt reward sum; nothing raises it"),
    intKey(key::Enemykilled, KeyLife::Lifetime, 0, kNoLimit,
           "ordinary enemies killed, lifetime; never read"),
    indexKey(key::WeaponPrice, KeyLife::Lifetime, static_cast<int32_t>(kPriceLadder.size()) - 1,
             "index into the price ladder of the next shop's price"),
    intKey(key::UnlockAmount, KeyLife::Lifetime, 0, 100,
           "share of the next shop price the balance holds, in percent; written by the win"),
    intKey(key::btn1_100coin, KeyLife::TransientFlag, 0, 1,
           "1 while shop reward button 1's ad is awaited"),
    intKey(key::btn2_100coin, KeyLife::TransientFlag, 0, 1,
           "1 while shop reward button 2's ad is awaited"),
    KeyInfo{key::Weapon, StoreKind::String, KeyLife::Lifetime, 0, 0, 1,
            StringValues::EmptyOrWeaponName, "the equipped weapon; empty: none chosen yet"},
    intKey(key::Mute, KeyLife::Lifetime, 0, 1, "1: the player turned the sound off"),
    intKey(key::VibrationOff, KeyLife::Lifetime, 0, 1, "1: the player turned the vibration off"),
    clampedKey(key::TapOffsetMs, KeyLife::Lifetime, -kTapOffsetLimitMs, kTapOffsetLimitMs,
               "tap calibration in ms: presses are judged this much earlier"),
    intKey(key::ReducedMotion, KeyLife::Lifetime, 0, 1,
           "1: the player turned the camera kick and the flashes off"),
    intKey(key::RenderScale, KeyLife::Lifetime, 0, 100,
           "the 3D scene's drawing scale the player chose: 0 as the frames allow, else 25 to 100 "
           "percent"),
    intKey(key::DailyStreak, KeyLife::Lifetime, 0, kNoLimit,
           "daily challenges won on days in a row, up to the last paid one"),
    intKey(key::DailyBest, KeyLife::Lifetime, 0, kNoLimit, "the longest daily streak"),
    intKey(key::DailyLastPaid, KeyLife::Lifetime, 0, 99991231,
           "the last date a daily win paid, YYYYMMDD; 0: never"),
};

// A value must lie within the bounds and a whole number of steps above the minimum. With
// Perfectreward's range from 0 in steps of 25, 50 passes, while 60 leaves a remainder of 10 and
// fails.
constexpr bool inRange(const KeyInfo& k, int32_t v) {
  return v >= k.minValue && v <= k.maxValue && (v - k.minValue) % k.step == 0;
}
constexpr bool rowsSound() {
  for (size_t i = 0; i < std::size(kNamedKeys); ++i) {
    const KeyInfo& k = kNamedKeys[i];
    // The step is tested before inRange runs, since a step of 0 would make its remainder a
    // division by zero.
    if (k.name.empty() || k.step < 1 || k.minValue > k.maxValue) return false;
    if (k.kind == StoreKind::Int && !inRange(k, k.defaultValue)) return false;
    // Starting at i + 1 compares each pair of rows once and never a row with itself.
    for (size_t j = i + 1; j < std::size(kNamedKeys); ++j)
      if (kNamedKeys[j].name == k.name) return false;
  }
  return true;
}
static_assert(rowsSound(),
              "key table: a row without a name of its own or with a default out of range");

[[noreturn]] void fault(std::string_view what, std::string_view key) {
  // A string_view need not end in a null character, so both texts are printed with an explicit
  // length.
  std::fprintf(stderr, "progress store: %.*s \"%.*s\"\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(key.size()), key.data());
  std::abort();
}

// The declaration of an integer key; a name that is not one is a fault of the caller.
const KeyInfo& intDeclaration(std::string_view name) {
  const KeyInfo* k = findKey(name);
  if (!k || k->kind != StoreKind::Int) fault("not a declared integer key:", name);
  // The dereference is sound because fault never returns.
  return *k;
}

}  // namespace

std::span<const KeyInfo> allKeys() {
  // Built on first use: the ownership keys' names live in the weapon catalogue.
  static const std::vector<KeyInfo> all = [] {
    // The named rows go in first, which gives the order the header promises and lets findKey meet
    // them before the ownership rows.
    std::vector<KeyInfo> out(std::begin(kNamedKeys), std::end(kNamedKeys));
    for (const Weapon& w : allWeapons())
      out.push_back(KeyInfo{w.name, StoreKind::String, KeyLife::Lifetime, 0, 0, 1,
                            StringValues::EmptyOrOwnName,
                            "ownership: owned when it holds its own name"});
    return out;
  }();
  return all;
}

// A linear scan by exact, case-sensitive name. The pointer leads into the static list, which
// doesn't change once built, so callers may keep it.
const KeyInfo* findKey(std::string_view name) {
  for (const KeyInfo& k : allKeys())
    if (k.name == name) return &k;
  return nullptr;
}

bool isProducedValue(const KeyInfo& key, int32_t value) {
  return key.kind == StoreKind::Int && inRange(key, value);
}

// Both string kinds accept the empty string. An integer key accepts no string at all and falls
// through to false.
bool isProducedValue(const KeyInfo& key, std::string_view value) {
  switch (key.strings) {
    case StringValues::EmptyOrWeaponName:
      return value.empty() || isWeaponName(value);
    case StringValues::EmptyOrOwnName:
      return value.empty() || value == key.name;
    case StringValues::NotAString:
      break;
  }
  return false;
}

// The row's outOfRange matters only once the stored value has failed inRange. A stored WeaponPrice
// of 12, past the last index 9, reads as 0; a stored TapOffsetMs of 200 reads as 150. The store
// itself is left unchanged.
int32_t read(eng::ProgressStore& store, const KeyInfo& key) {
  std::optional<eng::StoreEntry> e = store.find(std::string(key.name));
  // A key stored with the other kind reads as never written, as the store's own reads do.
  if (!e || e->kind != StoreKind::Int) return key.defaultValue;
  if (inRange(key, e->intValue)) return e->intValue;
  switch (key.outOfRange) {
    case OutOfRange::AsStored:
      break;
    case OutOfRange::ReadsDefault:
      return key.defaultValue;
    case OutOfRange::Clamped:
      return std::clamp(e->intValue, key.minValue, key.maxValue);
  }
  // Reached for AsStored keys: a Perfectreward of 60 comes back as 60.
  return e->intValue;
}

int32_t read(eng::ProgressStore& store, std::string_view key) {
  return read(store, intDeclaration(key));
}

void write(eng::ProgressStore& store, const KeyInfo& key, int32_t value) {
#ifdef RELIC_ASSERTIONS
  if (!inRange(key, value)) {
    // The old value is looked up only after the new one has failed, so ordinary writes cost no
    // extra read. If Perfectreward already holds 60, writing 85 is let through; if it holds 50 or
    // was never written, 85 stops the program.
    std::optional<eng::StoreEntry> old = store.find(std::string(key.name));
    bool edited = old && old->kind == StoreKind::Int && !inRange(key, old->intValue);
    if (!edited)
      fault(("a value out of range, " + std::to_string(value) + ", for").c_str(), key.name);
  }
#endif
  // Without RELIC_ASSERTIONS this is the whole function, and the value is stored whatever its
  // range.
  store.setInt(std::string(key.name), value);
}

void write(eng::ProgressStore& store, std::string_view key, int32_t value) {
  write(store, intDeclaration(key), value);
}

}  // namespace data
