#pragma once
// The weapon catalogue: 37 weapons in five categories. A weapon is nothing but its name, and that
// one name is its ownership key, its value in "Weapon", and the name of its models, its button
// and its icon sprite.
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/palette.h"
#include "platform/store/store.h"

namespace data {

// One row a weapon, in catalogue order: categories in order, numbers upward from 1. Everything
// that differs from weapon to weapon and is not drawn from its category and number lives here;
// the counts of the categories and of the catalogue are counted from these rows.
struct WeaponRow {
  int category;         // index into kWeaponCategories
  int number;           // 1 to the category's count
  eng::Color iconHead;  // the icon's head; neighbours in a category never share one
};

namespace detail {
using namespace pal::icon;
}  // namespace detail

inline constexpr WeaponRow kWeaponRows[] = {
    {0, 1, detail::kSteel},  {0, 2, detail::kBright},  {0, 3, detail::kBronze},
    {0, 4, detail::kBlue},   {0, 5, detail::kGold},    {0, 6, detail::kIron},
    {0, 7, detail::kRed},    {0, 8, detail::kBright},  {0, 9, detail::kDark},
    {0, 10, detail::kJade},  {0, 11, detail::kViolet},  //
    {1, 1, detail::kWood},   {1, 2, detail::kIron},    {1, 3, detail::kSteel},
    {1, 4, detail::kBlue},   {1, 5, detail::kRed},     {1, 6, detail::kDark},
    {1, 7, detail::kGold},  //
    {2, 1, detail::kIron},   {2, 2, detail::kSteel},   {2, 3, detail::kBronze},
    {2, 4, detail::kDark},   {2, 5, detail::kRed},     {2, 6, detail::kBlue},
    {2, 7, detail::kGold},  //
    {3, 1, detail::kSteel},  {3, 2, detail::kBright},  {3, 3, detail::kGold},
    {3, 4, detail::kBronze}, {3, 5, detail::kJade},    {3, 6, detail::kBlue},  //
    {4, 1, detail::kViolet}, {4, 2, detail::kCyan},    {4, 3, detail::kPink},
    {4, 4, detail::kMoon},   {4, 5, detail::kGold},    {4, 6, detail::kLime},
};

inline constexpr int kWeaponCount = static_cast<int>(std::size(kWeaponRows));

// How many rows a category has.
constexpr int weaponsIn(int category) {
  int n = 0;
  for (const WeaponRow& r : kWeaponRows) n += r.category == category;
  return n;
}

struct WeaponCategory {
  std::string_view word;    // "Sword"; the only part of a name tested by containment
  std::string_view prefix;  // "Sword_"
  int count;                // weapons numbered 1 to count
  std::string_view tab;     // the weapon room's category tab
};

// In category order: the index is the category's position among the weapon room's models.
inline constexpr std::array<WeaponCategory, 5> kWeaponCategories{{
    {"Sword", "Sword_", weaponsIn(0), "Sword_Btn"},
    {"Hammer", "Hammer_", weaponsIn(1), "Hammer_Btn"},
    {"Axe", "Axe_", weaponsIn(2), "Axe_Btn"},
    {"Spear", "Spear_", weaponsIn(3), "Spear_Btn"},
    {"Special", "Special_", weaponsIn(4), "Special_Btn"},
}};

// The rows run category by category, each numbered from 1 without a gap.
constexpr bool rowsInCatalogueOrder() {
  int category = 0, next = 1;
  for (const WeaponRow& r : kWeaponRows) {
    if (r.category == category + 1 && next > 1) category = r.category, next = 1;
    if (r.category != category || r.number != next++) return false;
  }
  return category + 1 == static_cast<int>(kWeaponCategories.size());
}
static_assert(rowsInCatalogueOrder(), "weapon rows: category by category, numbered 1, 2, ...");
// The game's rules fix the catalogue: 37 names, 11 swords, 7 hammers, 7 axes, 6 spears and 6
// special weapons. A weapon added or taken away changes this rule too.
static_assert(kWeaponCount == 37 && weaponsIn(0) == 11 && weaponsIn(1) == 7 && weaponsIn(2) == 7 &&
                  weaponsIn(3) == 6 && weaponsIn(4) == 6,
              "weapon rows: the catalogue is the 37 names the rules fix");

struct WeaponId {
  int category = 0;  // index into kWeaponCategories
  int number = 1;    // 1 to the category's count; the position within the category is number - 1
  bool operator==(const WeaponId&) const = default;
};

struct Weapon {
  std::string name;
  WeaponId id;
};

// All 37 in catalogue order: categories in order, numbers upward from 1.
std::span<const Weapon> allWeapons();

// "Sword_3" for (0, 3). Empty when the category or number is outside the catalogue.
std::string weaponName(int category, int number);
inline std::string weaponName(WeaponId id) { return weaponName(id.category, id.number); }

// The weapon a name denotes, comparing whole strings: "Sword_01", "sword_1", "Sword_12" and
// "Sword_1 " are not weapons.
std::optional<WeaponId> parseWeaponName(std::string_view name);
inline bool isWeaponName(std::string_view name) { return parseWeaponName(name).has_value(); }

// The first category whose word occurs in text ("Sword_Btn", "SwordLayer", "Sword_4"), the way
// the weapon room matches panels and the equipped weapon to a category.
std::optional<int> categoryOfName(std::string_view text);

// Owned exactly when the weapon's own key stores its own name; anything else (never written,
// another weapon's name) is not owned. A name outside the catalogue is never owned.
bool isOwned(eng::ProgressStore& store, std::string_view name);

// Writes the weapon's name under its own key. Ownership is never taken back. Returns false, and
// writes nothing, for a name outside the catalogue.
bool grant(eng::ProgressStore& store, std::string_view name);

}  // namespace data
