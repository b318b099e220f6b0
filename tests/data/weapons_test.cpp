/*
 * Checks the weapon catalogue and the rules of ownership built on it. A weapon is a category index
 * and a number within that category, and its name is both the text players' stores hold and the
 * key it is held under. The tests convert names to ids and back, reject anything that is not an
 * exact catalogue name, and then grant and query weapons on in-memory stores. The expected list of
 * names is written out by hand, so a change to the catalogue must be repeated here.
 */
#include "data/weapons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/store.h"

namespace {

// Grouped by category in index order: 11 swords, 7 hammers, 7 axes, 6 spears and 6 specials make
// 37. Tests walk it in step with the catalogue, so the order matters.
const std::vector<std::string> kCatalogue = {
    "Sword_1",   "Sword_2",   "Sword_3",  "Sword_4",   "Sword_5",   "Sword_6",   "Sword_7",
    "Sword_8",   "Sword_9",   "Sword_10", "Sword_11",  "Hammer_1",  "Hammer_2",  "Hammer_3",
    "Hammer_4",  "Hammer_5",  "Hammer_6", "Hammer_7",  "Axe_1",     "Axe_2",     "Axe_3",
    "Axe_4",     "Axe_5",     "Axe_6",    "Axe_7",     "Spear_1",   "Spear_2",   "Spear_3",
    "Spear_4",   "Spear_5",   "Spear_6",  "Special_1", "Special_2", "Special_3", "Special_4",
    "Special_5", "Special_6",
};

TEST(Weapons, CatalogueHoldsThe37NamesInOrder) {
  std::vector<std::string> names;
  for (const data::Weapon& w : data::allWeapons()) {
    names.push_back(w.name);
    EXPECT_EQ(data::weaponName(w.id), w.name);
  }
  EXPECT_EQ(names, kCatalogue);
  EXPECT_EQ(data::kWeaponCount, 37);
}

TEST(Weapons, CategoriesInOrderWithTheirTabs) {
  const std::vector<std::string> tabs = {"Sword_Btn", "Hammer_Btn", "Axe_Btn", "Spear_Btn",
                                         "Special_Btn"};
  // The position of a tab in the list is its category index. Each tab name contains the category's
  // word, which is why the lookup by contained word also works on it.
  for (size_t c = 0; c < tabs.size(); ++c) {
    const auto& cat = data::kWeaponCategories[c];
    EXPECT_EQ(cat.tab, tabs[c]);
    EXPECT_EQ(std::string(cat.prefix), std::string(cat.word) + "_");
    EXPECT_EQ(data::categoryOfName(cat.tab), static_cast<int>(c));
  }
}

TEST(Weapons, EveryNameParsesToItsPlaceAndBack) {
  int index = 0;
  for (const std::string& name : kCatalogue) {
    SCOPED_TRACE(name);
    auto id = data::parseWeaponName(name);
    // Fatal, because the lines below dereference the id.
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(data::allWeapons()[index].id, *id);
    EXPECT_EQ(data::weaponName(*id), name);
    EXPECT_EQ(data::categoryOfName(name), id->category);
    ++index;
  }
}

TEST(Weapons, OnlyWholeExactNamesAreWeapons) {
  // Beyond wrong case and stray spaces, these cover what a lenient number parser lets through: a
  // leading zero, a sign, trailing characters, and a number too large for an integer. The last
  // entry passes its length of 8 so that the zero byte stays in the string; without it the text
  // would end early and be the valid "Sword_1".
  const std::vector<std::string> notWeapons = {
      "",
      "Sword",
      "Sword_",
      "Sword_0",
      "Sword_01",
      "Sword_12",
      "sword_1",
      "SWORD_1",
      "Sword_1 ",
      " Sword_1",
      "Sword_1a",
      "Sword_+1",
      "Sword_-1",
      "Sword1",
      "Sword-1",
      "Hammer_8",
      "Axe_8",
      "Spear_7",
      "Special_7",
      "Sword_Btn",
      "Weapon",
      "xSword_1",
      "Sword_1_1",
      "Sword_99999999999999999999",
      std::string("Sword_1\0", 8),
  };
  for (const std::string& s : notWeapons) {
    EXPECT_FALSE(data::parseWeaponName(s).has_value()) << '"' << s << '"';
    EXPECT_FALSE(data::isWeaponName(s)) << '"' << s << '"';
  }
}

TEST(Weapons, NamesOutsideTheCatalogueAreNotBuilt) {
  // Categories count from 0 but numbers from 1, so {0, 0} is outside while {0, 1} would be
  // "Sword_1". The others step one past the end of a category, or outside the five categories.
  const std::vector<std::pair<int, int>> outside = {{0, 0}, {0, 12}, {1, 8}, {3, 7},
                                                    {4, 7}, {5, 1},  {-1, 1}};
  for (auto [c, n] : outside) EXPECT_EQ(data::weaponName(c, n), "") << c << "," << n;
  EXPECT_EQ(data::weaponName(4, 6), "Special_6");
}

TEST(Weapons, CategoryByContainedWord) {
  // The word may stand anywhere in the text, but its letter case must match, so "sword" finds
  // nothing.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"SwordLayer", 0}, {"Layer_Hammer", 1},     {"AxePanel", 2},          {"Spear", 3},
      {"Special_3", 4},  {"sword", std::nullopt}, {"Shield", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(data::categoryOfName(text), expected) << text;
}

TEST(Weapons, OwnedOnlyWhenTheKeyHoldsItsOwnName) {
  eng::MemoryStore store;
  struct Case {
    const char* weapon;
    const char* stored;  // null: never written
    bool owned;
  };
  // The stored text must equal the whole name. "Sword_10" holding "Sword_1" catches a comparison
  // that stops at the shorter text.
  const std::vector<Case> cases = {
      {"Sword_1", nullptr, false},      {"Sword_1", "", false},
      {"Sword_1", "Sword_1", true},     {"Sword_10", "Sword_1", false},
      {"Sword_11", "Sword_1", false},   {"Axe_2", "Hammer_2", false},
      {"Axe_3", "axe_3", false},        {"Spear_5", "Spear_5 ", false},
      {"Special_6", "Special_6", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.weapon) + " = " + (c.stored ? c.stored : "(unwritten)"));
    eng::MemoryStore s;
    if (c.stored) s.setString(c.weapon, c.stored);
    EXPECT_EQ(data::isOwned(s, c.weapon), c.owned);
  }
  // An integer under the key is not ownership either.
  store.setInt("Axe_1", 1);
  EXPECT_FALSE(data::isOwned(store, "Axe_1"));
}

TEST(Weapons, GrantOwnsExactlyThatWeapon) {
  eng::MemoryStore store;
  EXPECT_TRUE(data::grant(store, "Sword_1"));
  for (const data::Weapon& w : data::allWeapons())
    EXPECT_EQ(data::isOwned(store, w.name), w.name == "Sword_1") << w.name;
  // Comparing every entry shows that a grant writes one string, with the name as both key and
  // value, and touches nothing else.
  const std::vector<eng::StoreEntry> expected = {{"Sword_1", eng::StoreKind::String, 0, "Sword_1"}};
  EXPECT_EQ(store.entries(), expected);

  // Not a weapon: nothing is written and nothing reads as owned.
  for (const char* bad : {"Weapon", "Coin", "Sword_12", "Sword_Btn"}) {
    // "Weapon" and "Coin" are real keys of the game, so a grant that did not check the catalogue
    // would overwrite other saved values.
    EXPECT_FALSE(data::grant(store, bad)) << bad;
    EXPECT_FALSE(data::isOwned(store, bad)) << bad;
  }
  // Holding its own name is not enough: the key must also name a weapon. The two entries left are
  // this one and the granted sword, so the refused grants wrote nothing.
  store.setString("Weapon", "Weapon");
  EXPECT_FALSE(data::isOwned(store, "Weapon"));
  EXPECT_EQ(store.entries().size(), 2u);
}

}  // namespace

namespace {

// Two weapons side by side in the weapon room's panel must not look alike.
TEST(Weapons, NeighboursInACategoryHaveIconsOfTheirOwnColour) {
  // Starts at 1 to compare each row with the one before it. Rows on either side of a category
  // change are skipped, and colours may repeat further apart within a category.
  for (size_t i = 1; i < std::size(data::kWeaponRows); ++i) {
    const data::WeaponRow &a = data::kWeaponRows[i - 1], &b = data::kWeaponRows[i];
    if (a.category == b.category)
      EXPECT_FALSE(a.iconHead == b.iconHead) << data::weaponName(b.category, b.number);
  }
}

}  // namespace
