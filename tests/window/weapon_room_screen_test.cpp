// The weapon room as a player sees it: every weapon of a family tells apart from the others
// at icon size, and a weapon not owned carries its lock. Positions come from the room's UI
// tree (built here for the same screen), pixels from screenshots of the real window.
#include <cmath>
#include <map>
#include <vector>

#include "data/weapons.h"
#include "game_fixture.h"
#include "screen_shot.h"

namespace {

using screens::Box;
using screens::Rgb;
using screens::Shot;

std::string ownEverythingBut(const std::vector<std::string>& notOwned) {
  std::string s;
  for (const data::Weapon& w : data::allWeapons()) {
    bool skip = std::find(notOwned.begin(), notOwned.end(), w.name) != notOwned.end();
    s += "store set " + w.name + (skip ? " \"\"\n" : " " + w.name + "\n");
  }
  return s;
}

std::string tabName(int category) {
  return std::string(data::kWeaponCategories[static_cast<size_t>(category)].tab);
}

// The room reached from the gameplay scene; a tab is tapped, then the next after its panel has
// grown in (the Sword tab last: it counts as selected until another is).
std::string visitRoom(const std::string& store, const std::string& shots) {
  std::string s = store + "store set Weapon Hammer_2\n" +
                  "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nclick WeaponRoomButton\n"
                  "wait-for scene \"Weapon Room\" 5\nwait 0.8\n";
  for (int c : {1, 2, 3, 4, 0}) {
    s += "click " + tabName(c) + "\nwait 0.8\n";
    if (!shots.empty()) s += "screenshot " + shots + "/" + tabName(c) + ".png\n";
  }
  return s;
}

struct ButtonBoxes {
  Box button, icon, check, lock;
};

// Where each weapon's button, icon, check mark and lock lie once its panel is shown.
std::map<std::string, ButtonBoxes> roomLayout(const std::string& store) {
  testing_support::GameFixture f;
  f.boot();
  EXPECT_TRUE(f.run(visitRoom(store, "")));
  std::map<std::string, ButtonBoxes> out;
  for (int c : {1, 2, 3, 4, 0}) {
    EXPECT_TRUE(f.run("click " + tabName(c) + "\nwait 0.8"));
    for (int n = 1; n <= data::kWeaponCategories[static_cast<size_t>(c)].count; ++n) {
      eng::SceneObject& b = *f.scene().find(data::weaponName(c, n));
      out[b.name()] = {screens::boxOf(b, 1280), screens::boxOf(b.child(0), 1280),
                       screens::boxOf(b.child(1), 1280), screens::boxOf(b.child(2), 1280)};
    }
  }
  return out;
}

// An icon at 48 x 48: each pixel the mean of a square of the screenshot; it belongs to the
// silhouette when it stands out from the button's plate beside it on that row. Pixels under the
// check mark are left out of every icon, so the equipped weapon's mark does not count.
struct Icon {
  std::vector<bool> mask;
  std::vector<bool> ignored;
  Rgb mean;
  int count = 0;
};

Icon readIcon(const Shot& shot, const ButtonBoxes& b) {
  constexpr int kSize = 48;
  Icon icon;
  icon.mask.assign(kSize * kSize, false);
  icon.ignored.assign(kSize * kSize, false);
  long sr = 0, sg = 0, sb = 0;
  float step = static_cast<float>(b.icon.width()) / kSize;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int px0 = b.icon.x0 + static_cast<int>(x * step),
          py0 = b.icon.y0 + static_cast<int>(y * step);
      int px1 = b.icon.x0 + static_cast<int>((x + 1) * step),
          py1 = b.icon.y0 + static_cast<int>((y + 1) * step);
      long r = 0, g = 0, bl = 0, n = 0;
      for (int yy = py0; yy < std::max(py1, py0 + 1); ++yy)
        for (int xx = px0; xx < std::max(px1, px0 + 1); ++xx) {
          Rgb c = shot.at(xx, yy);
          r += c.r, g += c.g, bl += c.b, ++n;
        }
      Rgb c{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n)};
      int cy = (py0 + py1) / 2;
      Rgb plate = shot.at((b.button.x0 + b.icon.x0) / 2, cy);
      size_t k = static_cast<size_t>(y * kSize + x);
      int cx = (px0 + px1) / 2;
      icon.ignored[k] = cx >= b.check.x0 && cx < b.check.x1 && cy >= b.check.y0 && cy < b.check.y1;
      if (!icon.ignored[k] && screens::distance(c, plate) > 40) {
        icon.mask[k] = true;
        sr += c.r, sg += c.g, sb += c.b, ++icon.count;
      }
    }
  if (icon.count)
    icon.mean = {static_cast<int>(sr / icon.count), static_cast<int>(sg / icon.count),
                 static_cast<int>(sb / icon.count)};
  return icon;
}

// The share of the two silhouettes' pixels (their union) that only one of them covers.
double silhouetteDifference(const Icon& a, const Icon& b) {
  int both = 0, either = 0;
  for (size_t k = 0; k < a.mask.size(); ++k) {
    if (a.ignored[k] || b.ignored[k]) continue;
    either += a.mask[k] || b.mask[k];
    both += a.mask[k] && b.mask[k];
  }
  return either ? static_cast<double>(either - both) / either : 0;
}

double colourDifference(const Icon& a, const Icon& b) {
  double dr = a.mean.r - b.mean.r, dg = a.mean.g - b.mean.g, db = a.mean.b - b.mean.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

using WeaponRoomScreen = screens::WindowScreens;

TEST_F(WeaponRoomScreen, EveryTwoWeaponsOfAFamilyDifferAtIconSize) {
  std::string store = ownEverythingBut({});
  ASSERT_EQ(play(visitRoom(store, dir.string())), 0) << output();
  auto layout = roomLayout(store);
  int bySilhouette = 0, pairs = 0;
  for (int c = 0; c < 5; ++c) {
    Shot shot(file(tabName(c) + ".png"));
    ASSERT_EQ(shot.error, "");
    const int count = data::kWeaponCategories[static_cast<size_t>(c)].count;
    std::vector<Icon> icons;
    for (int n = 1; n <= count; ++n) {
      const ButtonBoxes& b = layout.at(data::weaponName(c, n));
      // Drawn at twice the icon size: the measure is taken at 48 px.
      ASSERT_GE(b.icon.width(), 48) << data::weaponName(c, n);
      icons.push_back(readIcon(shot, b));
      EXPECT_GT(icons.back().count, 48 * 48 / 40) << data::weaponName(c, n) << " shows no icon";
    }
    for (int i = 0; i < count; ++i)
      for (int j = i + 1; j < count; ++j) {
        double shape = silhouetteDifference(icons[size_t(i)], icons[size_t(j)]);
        double colour = colourDifference(icons[size_t(i)], icons[size_t(j)]);
        ++pairs;
        bySilhouette += shape >= 0.15;
        EXPECT_TRUE(shape >= 0.15 || colour >= 60)
            << data::weaponName(c, i + 1) << " and " << data::weaponName(c, j + 1)
            << ": silhouettes differ in " << shape * 100 << "% of their pixels, colours by "
            << colour;
      }
  }
  // The shapes themselves carry the difference; colour only settles a close pair.
  EXPECT_GE(bySilhouette * 10, pairs * 9) << bySilhouette << " of " << pairs;
}

TEST_F(WeaponRoomScreen, AWeaponNotOwnedCarriesTheLockAndAnOwnedOneNone) {
  std::string store = ownEverythingBut({"Axe_5", "Sword_3"});
  ASSERT_EQ(play(visitRoom(store, dir.string())), 0) << output();
  auto layout = roomLayout(store);
  // The lock's gold body, at the middle of the lock's place.
  auto lockShown = [&](const Shot& shot, const std::string& weapon) {
    const Box& l = layout.at(weapon).lock;
    Rgb c = shot.at((l.x0 + l.x1) / 2, l.y1 - l.height() / 4);
    return c.r > 170 && c.g > 130 && c.b < 120 && c.r > c.b + 80;
  };
  Shot axes(file("Axe_Btn.png")), swords(file("Sword_Btn.png"));
  ASSERT_EQ(axes.error, "");
  ASSERT_EQ(swords.error, "");
  EXPECT_TRUE(lockShown(axes, "Axe_5"));
  EXPECT_TRUE(lockShown(swords, "Sword_3"));
  for (const char* owned : {"Axe_4", "Axe_6"}) EXPECT_FALSE(lockShown(axes, owned)) << owned;
  for (const char* owned : {"Sword_2", "Sword_4"}) EXPECT_FALSE(lockShown(swords, owned)) << owned;
}

}  // namespace
