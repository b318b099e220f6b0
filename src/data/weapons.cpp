/*
 * Converts between weapon names and catalogue positions, and records ownership in the progress
 * store. Names are built from a category's prefix plus a number, and parsing reverses that. Both
 * ownership functions parse the name first, so a name outside the catalogue never reaches the
 * store.
 */
#include "data/weapons.h"

#include <charconv>

namespace data {

std::span<const Weapon> allWeapons() {
  // Built once, on the first call, and kept until the program ends, so the returned span stays
  // valid.
  static const std::array<Weapon, kWeaponCount> all = [] {
    std::array<Weapon, kWeaponCount> out;
    for (size_t i = 0; i < out.size(); ++i) {
      const WeaponRow& r = kWeaponRows[i];
      out[i] = Weapon{weaponName(r.category, r.number), {r.category, r.number}};
    }
    return out;
  }();
  return all;
}

std::string weaponName(int category, int number) {
  if (category < 0 || category >= static_cast<int>(kWeaponCategories.size())) return {};
  const WeaponCategory& cat = kWeaponCategories[category];
  if (number < 1 || number > cat.count) return {};
  return std::string(cat.prefix) + std::to_string(number);
}

std::optional<WeaponId> parseWeaponName(std::string_view name) {
  for (int c = 0; c < static_cast<int>(kWeaponCategories.size()); ++c) {
    const WeaponCategory& cat = kWeaponCategories[c];
    // No prefix begins another, so after a match any failure below can return at once.
    if (!name.starts_with(cat.prefix)) continue;
    std::string_view digits = name.substr(cat.prefix.size());
    // Plain decimal only: no sign, no leading zero, nothing after the number.
    if (digits.empty() || digits[0] < '1' || digits[0] > '9') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // "Sword_3x" reads 3 but stops before the x; a number too large for int sets ec.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (n > cat.count) return std::nullopt;
    return WeaponId{c, n};
  }
  return std::nullopt;
}

std::optional<int> categoryOfName(std::string_view text) {
  // Catalogue order decides when several words occur: "Axe_Sword" gives 0, the swords.
  for (int c = 0; c < static_cast<int>(kWeaponCategories.size()); ++c)
    if (text.find(kWeaponCategories[c].word) != std::string_view::npos) return c;
  return std::nullopt;
}

bool isOwned(eng::ProgressStore& store, std::string_view name) {
  if (!isWeaponName(name)) return false;
  std::string key(name);
  // The key is a full weapon name here, so an empty stored value cannot match.
  return store.getString(key) == key;
}

bool grant(eng::ProgressStore& store, std::string_view name) {
  if (!isWeaponName(name)) return false;
  std::string key(name);
  store.setString(key, key);
  return true;
}

}  // namespace data
