#pragma once
// The progress store's key set: every key the game reads or writes, its kind, how long it
// lives, which values the game itself produces and what it reads before anything wrote it.
// Keys are case-sensitive and spelled exactly as here. Each is declared once, by one row of
// keys.cpp's table; data::read and data::write take a key through that row.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "platform/store/store.h"

namespace data {

// The names of the keys other than the weapons' ownership keys, which are the weapon names.
namespace key {
inline constexpr char lvl[] = "lvl";                  // levels won
inline constexpr char lvl_fake[] = "lvl_fake";        // display cycle position, 0 to 90
inline constexpr char lvl_counter[] = "lvl_counter";  // level cycle position, 1 to 15 (0 = 1)
inline constexpr char Coin[] = "Coin";
inline constexpr char Perfecthit[] = "Perfecthit";
inline constexpr char Perfectreward[] = "Perfectreward";
inline constexpr char Perfectreward_def[] = "Perfectreward_def";
inline constexpr char Enemykilled[] = "Enemykilled";
inline constexpr char WeaponPrice[] = "WeaponPrice";  // index into kPriceLadder
inline constexpr char UnlockAmount[] = "UnlockAmount";
inline constexpr char btn1_100coin[] = "btn1_100coin";
inline constexpr char btn2_100coin[] = "btn2_100coin";
inline constexpr char Weapon[] = "Weapon";  // the equipped weapon's name, empty for none
inline constexpr char Mute[] = "Mute";      // 1: sound off; written only when the player toggles
inline constexpr char VibrationOff[] =
    "VibrationOff";  // 1: no vibration; written only when toggled
// The player's tap calibration in ms (press time minus the moment the needle showed the mark);
// written only by a finished calibration or its reset.
inline constexpr char TapOffsetMs[] = "TapOffsetMs";
inline constexpr char ReducedMotion[] = "ReducedMotion";  // 1: no camera kick, no flashes
// The 3D scene's drawing scale: 0 = auto, else percent; written only when the player chooses.
inline constexpr char RenderScale[] = "RenderScale";
// The daily challenge: the days won in a row, the longest such run, and the last date that
// paid (YYYYMMDD, 0 for never); written together with the daily's reward.
inline constexpr char DailyStreak[] = "DailyStreak";
inline constexpr char DailyBest[] = "DailyBest";
inline constexpr char DailyLastPaid[] = "DailyLastPaid";
}  // namespace key

// The calibration's range either way; data::read takes a stored value beyond it as the limit.
inline constexpr int32_t kTapOffsetLimitMs = 150;

// The ten shop prices, asked in turn, one per shop visit.
inline constexpr std::array<int32_t, 10> kPriceLadder{600,  750,  1050, 1350, 1800,
                                                      2250, 2900, 3800, 4900, 6400};

enum class KeyLife {
  Lifetime,       // carried across levels and runs
  PerAttempt,     // reset at every start of the gameplay scene, consumed by the win
  TransientFlag,  // set while a rewarded ad is awaited; survives a stop, like any key
};

// What a string key may hold, as far as the game writes it.
enum class StringValues {
  NotAString,
  EmptyOrWeaponName,  // "Weapon"
  EmptyOrOwnName,     // ownership keys
};

// How data::read takes a stored integer outside the key's range (only an edited store holds
// one): as stored, for the rules to treat as they say; as the key's default; or as the nearer
// end of the range.
enum class OutOfRange { AsStored, ReadsDefault, Clamped };

struct KeyInfo {
  std::string_view name;
  eng::StoreKind kind = eng::StoreKind::Int;
  KeyLife life = KeyLife::Lifetime;
  // Integer keys: the values the game produces lie in [minValue, maxValue], multiples of step.
  int32_t minValue = 0;
  int32_t maxValue = 0;
  int32_t step = 1;
  StringValues strings = StringValues::NotAString;
  std::string_view meaning;
  // Integer keys: what data::read gives for a key never written (the rules' keys all read 0).
  int32_t defaultValue = 0;
  OutOfRange outOfRange = OutOfRange::AsStored;
};

inline constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();

// A stored counter moved by delta, held within the 32-bit range of the store: a value edited
// to the edge of the range must not wrap around (or overflow) when the game adds to it.
constexpr int32_t addClamped(int32_t value, int64_t delta) {
  int64_t r = static_cast<int64_t>(value) + delta;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Every key: the named ones in table order, then the ownership keys in catalogue order.
std::span<const KeyInfo> allKeys();

// The key of that exact name; null for a name the game never uses.
const KeyInfo* findKey(std::string_view name);

// Whether the game itself could have produced the value. Stored values outside these ranges
// come only from outside (an edited file, the store tool).
bool isProducedValue(const KeyInfo& key, int32_t value);
bool isProducedValue(const KeyInfo& key, std::string_view value);

// The game's way to read an integer key whose range matters: its default when never written,
// and a stored value outside the range read as the declaration says.
int32_t read(eng::ProgressStore& store, const KeyInfo& key);
int32_t read(eng::ProgressStore& store, std::string_view key);

// The game's way to write an integer key whose range matters. A value outside the range is a
// fault of the game's code, stopped by an assertion in builds with RELIC_ASSERTIONS; but where
// the key already holds a value outside its range (an edited store: the store tool and scripts
// write any value on purpose), what the rules computed from it is written as it is.
void write(eng::ProgressStore& store, const KeyInfo& key, int32_t value);
void write(eng::ProgressStore& store, std::string_view key, int32_t value);

}  // namespace data
