#include "data/keys.h"

#include <vector>

#include "data/weapons.h"

namespace data {

namespace {

using eng::StoreKind;

constexpr KeyInfo intKey(std::string_view name, KeyLife life, int32_t min, int32_t max,
                         std::string_view meaning, int32_t step = 1) {
  return KeyInfo{name, StoreKind::Int, life, min, max, step, StringValues::NotAString, meaning};
}

constexpr std::array<KeyInfo, 17> kNamedKeys{{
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
    intKey(key::WeaponPrice, KeyLife::Lifetime, 0, 9,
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
    intKey(key::TapOffsetMs, KeyLife::Lifetime, -kTapOffsetLimitMs, kTapOffsetLimitMs,
           "tap calibration in ms: presses are judged this much earlier"),
    intKey(key::ReducedMotion, KeyLife::Lifetime, 0, 1,
           "1: the player turned the camera kick and the flashes off"),
}};

}  // namespace

std::span<const KeyInfo> allKeys() {
  // Built on first use: the ownership keys' names live in the weapon catalogue.
  static const std::vector<KeyInfo> all = [] {
    std::vector<KeyInfo> out(kNamedKeys.begin(), kNamedKeys.end());
    for (const Weapon& w : allWeapons())
      out.push_back(KeyInfo{w.name, StoreKind::String, KeyLife::Lifetime, 0, 0, 1,
                            StringValues::EmptyOrOwnName,
                            "ownership: owned when it holds its own name"});
    return out;
  }();
  return all;
}

const KeyInfo* findKey(std::string_view name) {
  for (const KeyInfo& k : allKeys())
    if (k.name == name) return &k;
  return nullptr;
}

bool isProducedValue(const KeyInfo& key, int32_t value) {
  if (key.kind != StoreKind::Int) return false;
  return value >= key.minValue && value <= key.maxValue && (value - key.minValue) % key.step == 0;
}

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

}  // namespace data
