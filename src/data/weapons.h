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
#include "data/weapon_looks.h"
#include "platform/store/store.h"

namespace data {

// One row a weapon, in catalogue order: categories in order, numbers upward from 1. Everything
// that differs from weapon to weapon lives here: the counts of the categories and of the
// catalogue are counted from these rows, the weapon room's icons and the fighters' models are
// made from them.
struct WeaponRow {
  int category;         // index into kWeaponCategories
  int number;           // 1 to the category's count
  eng::Color iconHead;  // the icon's head; neighbours in a category never share one
  eng::IconShape icon;  // the icon's shape (see looks::swordIcon and the others)
  WeaponModel model;    // the model's parts
};

namespace detail {
using namespace pal::icon;
using namespace looks;
constexpr float kHammerX = 0.56f, kAxeX = 0.5f;  // where those heads sit on their shafts
// The trident's three tines, y apart.
constexpr IconPart tine(int i) {
  const float y = static_cast<float>(i) * 0.27f;
  return triangle(0.48f, y - 0.05f, 0.48f, y + 0.05f, 0.94f, y);
}
}  // namespace detail

inline constexpr WeaponRow kWeaponRows[] = {
    // Swords: the blade and the guard.
    {0, 1, detail::kSteel,  // short sword
     detail::swordIcon({detail::blade(detail::kGuard, 0.42f, 0.12f, 0.11f),
                        detail::box(detail::kGuard, 0, 0.05f, 0.2f)}),
     detail::sword(1)},
    {0, 2, detail::kBright,  // long sword
     detail::swordIcon({detail::blade(detail::kGuard, 0.98f, 0.075f, 0.06f),
                        detail::box(detail::kGuard, 0, 0.05f, 0.24f)}),
     detail::sword(2)},
    {0, 3, detail::kBronze,  // broadsword
     detail::swordIcon({detail::blade(detail::kGuard, 0.8f, 0.17f, 0.15f),
                        detail::box(detail::kGuard, 0, 0.06f, 0.33f)}),
     detail::sword(3)},
    {0, 4, detail::kBlue,  // sabre with a hand guard
     detail::swordIcon({detail::blade(detail::kGuard, 0.86f, 0.08f, 0.1f, 0, 0.3f),
                        detail::box(detail::kGuard, 0, 0.04f, 0.16f),
                        detail::roundFrame(-0.64f, 0, 0.24f, 0.16f, 0.12f, 0.03f)}),
     detail::sword(4)},
    {0, 5, detail::kGold,  // rapier: a thin blade and a cup
     detail::swordIcon({detail::blade(detail::kGuard, 1.0f, 0.035f, 0.03f),
                        detail::disc(detail::kGuard - 0.04f, 0, 0.16f),
                        detail::box(detail::kGuard, 0, 0.03f, 0.3f)}),
     detail::sword(5)},
    {0, 6, detail::kIron,  // falchion: widening to a clipped point
     detail::swordIcon({detail::blade(detail::kGuard, 0.78f, 0.07f, 0.22f, 0, 0.1f),
                        detail::box(detail::kGuard, 0, 0.05f, 0.24f)}),
     detail::sword(6)},
    {0, 7, detail::kRed,  // flamberge: a waved blade
     detail::swordIcon({detail::blade(detail::kGuard, 0.96f, 0.085f, 0.075f, 0, 0, 0.05f),
                        detail::box(detail::kGuard, 0, 0.05f, 0.3f)}),
     detail::sword(7)},
    {0, 8, detail::kBright,  // curved single edge, round guard, long grip and no pommel
     detail::swordIcon(
         {detail::blade(-0.3f, 0.98f, 0.065f, 0.06f, 0, -0.2f), detail::disc(-0.3f, 0, 0.13f)},
         {detail::bar(-0.92f, -0.3f, 0.05f)}),
     detail::sword(8)},
    {0, 9, detail::kDark,  // greatsword with a wide guard
     detail::swordIcon({detail::blade(-0.34f, 0.9f, 0.2f, 0.16f),
                        detail::roundBox(-0.34f, 0, 0.07f, 0.44f, 0.05f)},
                       {detail::bar(-0.9f, -0.34f, 0.06f), detail::disc(-0.9f, 0, 0.085f)}),
     detail::sword(9)},
    {0, 10, detail::kJade,  // leaf blade
     detail::swordIcon({detail::blade(detail::kGuard, 0.9f, 0.05f, 0.04f, 0.16f),
                        detail::rhombus(detail::kGuard, 0, 0.08f, 0.26f)}),
     detail::sword(10)},
    {0, 11, detail::kViolet,  // serrated back edge
     detail::swordIcon({detail::blade(detail::kGuard, 0.88f, 0.12f, 0.1f, 0, 0, 0, 0.14f),
                        detail::box(detail::kGuard, 0, 0.05f, 0.3f)}),
     detail::sword(11)},
    // Hammers: the head on a long shaft.
    {1, 1, detail::kWood,  // mallet
     detail::hammerIcon({detail::roundBox(detail::kHammerX, 0, 0.17f, 0.3f, 0.13f)}),
     detail::hammer(1)},
    {1, 2, detail::kIron,  // square head
     detail::hammerIcon({detail::box(detail::kHammerX, 0, 0.17f, 0.27f)}), detail::hammer(2)},
    {1, 3, detail::kSteel,  // long sledge
     detail::hammerIcon({detail::roundBox(detail::kHammerX, 0, 0.13f, 0.46f, 0.04f)}),
     detail::hammer(3)},
    {1, 4, detail::kBlue,  // war hammer: a face on one side, a pick on the other
     detail::hammerIcon({detail::box(detail::kHammerX, 0.16f, 0.14f, 0.2f),
                         detail::triangle(detail::kHammerX - 0.11f, 0, detail::kHammerX + 0.11f, 0,
                                          detail::kHammerX + 0.02f, -0.52f),
                         detail::triangle(detail::kHammerX + 0.1f, -0.08f, detail::kHammerX + 0.1f,
                                          0.08f, detail::kHammerX + 0.36f, 0)}),
     detail::hammer(4)},
    {1, 5, detail::kRed,  // flanged mace
     detail::hammerIcon({detail::disc(detail::kHammerX + 0.04f, 0, 0.22f),
                         detail::spokes(detail::kHammerX + 0.04f, 0, 0.24f, 0.12f, 0.05f)}),
     detail::hammer(5)},
    {1, 6, detail::kDark,  // spiked head
     detail::hammerIcon({detail::box(detail::kHammerX, 0, 0.14f, 0.22f),
                         detail::triangle(detail::kHammerX - 0.1f, 0.2f, detail::kHammerX + 0.1f,
                                          0.2f, detail::kHammerX, 0.5f),
                         detail::triangle(detail::kHammerX - 0.1f, -0.2f, detail::kHammerX + 0.1f,
                                          -0.2f, detail::kHammerX, -0.5f),
                         detail::triangle(detail::kHammerX + 0.12f, -0.1f, detail::kHammerX + 0.12f,
                                          0.1f, detail::kHammerX + 0.4f, 0)}),
     detail::hammer(6)},
    {1, 7, detail::kGold,  // great maul with a banded head
     detail::hammerIcon(
         {detail::roundBox(0.5f, 0, 0.3f, 0.4f, 0.06f), detail::box(0.5f, 0, 0.04f, 0.44f).grip()}),
     detail::hammer(7)},
    // Axes: the bits by the top of the shaft.
    {2, 1, detail::kIron,  // hatchet: short haft, small bit
     detail::axeIcon({detail::quad(detail::kAxeX - 0.08f, 0.02f, detail::kAxeX + 0.08f, 0.02f,
                                   detail::kAxeX + 0.18f, 0.36f, detail::kAxeX - 0.18f, 0.36f)},
                     detail::bar(-0.6f, 0.5f, 0.05f)),
     detail::axe(1)},
    {2, 2, detail::kSteel,  // battle axe: one broad curved bit
     detail::axeIcon({detail::disc(detail::kAxeX, 0.02f, 0.46f), detail::beyond(0.04f).keep(),
                      detail::slab(detail::kAxeX, 0.3f).keep()}),
     detail::axe(2)},
    {2, 3, detail::kBronze,  // double-bitted
     detail::axeIcon({detail::disc(detail::kAxeX, 0, 0.42f), detail::above(0.04f).keep(),
                      detail::taper(detail::kAxeX, 0.24f, 0.3f).keep()}),
     detail::axe(3)},
    {2, 4, detail::kDark,  // bearded: the bit hooks down along the haft
     detail::axeIcon({detail::quad(detail::kAxeX + 0.1f, 0.02f, detail::kAxeX + 0.2f, 0.02f,
                                   detail::kAxeX + 0.2f, 0.5f, detail::kAxeX - 0.42f, 0.5f),
                      detail::disc(detail::kAxeX - 0.42f, 0.06f, 0.3f).cut()}),
     detail::axe(4)},
    {2, 5, detail::kRed,  // broad axe: a wide, straight-edged bit
     detail::axeIcon({detail::quad(detail::kAxeX - 0.12f, 0.02f, detail::kAxeX + 0.12f, 0.02f,
                                   detail::kAxeX + 0.36f, 0.56f, detail::kAxeX - 0.36f, 0.56f)}),
     detail::axe(5)},
    {2, 6, detail::kBlue,  // pole axe: long haft, a bit and a top spike
     detail::axeIcon({detail::quad(detail::kAxeX - 0.06f, 0.02f, detail::kAxeX + 0.06f, 0.02f,
                                   detail::kAxeX + 0.14f, 0.34f, detail::kAxeX - 0.14f, 0.34f),
                      detail::triangle(0.58f, -0.06f, 0.58f, 0.06f, 1.0f, 0),
                      detail::triangle(detail::kAxeX - 0.05f, -0.02f, detail::kAxeX + 0.05f, -0.02f,
                                       detail::kAxeX, -0.26f)},
                     detail::bar(-1.0f, 0.6f, 0.045f)),
     detail::axe(6)},
    {2, 7, detail::kGold,  // crescent moon axe: two great bits
     detail::axeIcon({detail::annulus(detail::kAxeX, 0.25f, 0.62f, 0.32f),
                      detail::above(0.04f).keep(), detail::before(detail::kAxeX, 0.28f).keep(),
                      detail::before(detail::kAxeX, -0.05f).cut()}),
     detail::axe(7)},
    // Spears: the point at the end of the shaft.
    {3, 1, detail::kSteel,  // broad leaf point
     detail::spearIcon({detail::rhombus(0.64f, 0, 0.34f, 0.18f)}), detail::spear(1)},
    {3, 2, detail::kBright,  // pike: a long needle
     detail::spearIcon({detail::rhombus(0.8f, 0, 0.26f, 0.06f)}, detail::bar(-1.0f, 0.6f, 0.035f)),
     detail::spear(2)},
    {3, 3, detail::kGold,  // trident
     detail::spearIcon(
         {detail::box(0.5f, 0, 0.04f, 0.3f), detail::tine(-1), detail::tine(0), detail::tine(1)}),
     detail::spear(3)},
    {3, 4, detail::kBronze,  // winged spear
     detail::spearIcon({detail::rhombus(0.74f, 0, 0.24f, 0.07f),
                        detail::triangle(0.44f, -0.04f, 0.44f, 0.04f, 0.28f, 0.32f),
                        detail::triangle(0.44f, -0.04f, 0.44f, 0.04f, 0.28f, -0.32f)}),
     detail::spear(4)},
    {3, 5, detail::kJade,  // glaive: a curved blade on the pole
     detail::spearIcon({detail::blade(0.4f, 0.98f, 0.09f, 0.14f, 0, 0.22f)}), detail::spear(5)},
    {3, 6, detail::kBlue,  // halberd: a point and an axe bit
     detail::spearIcon({detail::rhombus(0.7f, 0, 0.3f, 0.07f),
                        detail::quad(0.42f, 0.02f, 0.58f, 0.02f, 0.66f, 0.36f, 0.36f, 0.36f)}),
     detail::spear(6)},
    // Special weapons: staves with a charm at the top.
    {4, 1, detail::kViolet,  // orb staff
     detail::staffIcon({detail::disc(0.64f, 0, 0.26f)}), detail::staff(1)},
    {4, 2, detail::kCyan,  // ring staff
     detail::staffIcon({detail::ring(0.66f, 0, 0.24f, 0.07f)}), detail::staff(2)},
    {4, 3, detail::kPink,  // crystal in prongs
     detail::staffIcon({detail::rhombus(0.68f, 0, 0.3f, 0.14f),
                        detail::triangle(0.38f, -0.05f, 0.38f, 0.05f, 0.56f, 0.24f).grip(),
                        detail::triangle(0.38f, -0.05f, 0.38f, 0.05f, 0.56f, -0.24f).grip()}),
     detail::staff(3)},
    {4, 4, detail::kMoon,  // crescent moon
     detail::staffIcon({detail::disc(0.62f, 0, 0.34f), detail::disc(0.78f, 0, 0.3f).cut()}),
     detail::staff(4)},
    {4, 5, detail::kGold,  // star wand: a short rod
     detail::staffIcon({detail::star(0.6f, 0, 0.42f, 0.95f, 0.45f)},
                       detail::bar(-0.8f, 0.3f, 0.045f)),
     detail::staff(5)},
    {4, 6, detail::kLime,  // scythe: a long blade sweeping back from the top
     detail::staffIcon({detail::turnedBlade(0.66f, -0.04f, 0.8f, 0.1f, 0.06f, -0.22f)},
                       detail::bar(-1.0f, 0.74f, 0.045f)),
     detail::staff(6)},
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

// Every row draws: an icon with a head and a grip, a model with parts, all within their room.
constexpr bool rowsLookLikeSomething() {
  for (const WeaponRow& r : kWeaponRows)
    if (!r.icon.sound() || !r.model.sound()) return false;
  return true;
}
static_assert(rowsLookLikeSomething(),
              "weapon rows: each needs an icon (a head and a grip) and a model, within their room");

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
