#pragma once
// The weapon catalogue: 37 weapons in five categories. A weapon is nothing but its name, and that
// one name is its ownership key, its value in "Weapon", and the name of its models, its button
// and its icon sprite.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace data {

struct WeaponCategory {
  std::string_view word;    // "Sword"; the only part of a name tested by containment
  std::string_view prefix;  // "Sword_"
  int count;                // weapons numbered 1 to count
  std::string_view tab;     // the weapon room's category tab
};

// In category order: the index is the category's position among the weapon room's models.
inline constexpr std::array<WeaponCategory, 5> kWeaponCategories{{
    {"Sword", "Sword_", 11, "Sword_Btn"},
    {"Hammer", "Hammer_", 7, "Hammer_Btn"},
    {"Axe", "Axe_", 7, "Axe_Btn"},
    {"Spear", "Spear_", 6, "Spear_Btn"},
    {"Special", "Special_", 6, "Special_Btn"},
}};

inline constexpr int kWeaponCount = 37;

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
