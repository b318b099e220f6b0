// The unlock line of the results: the share of the next shop's price that the balance holds
// once the level is paid, written to the store and shown as "%" and the number.
#include <gtest/gtest.h>

#include "data/weapons.h"
#include "game_fixture.h"

using testing_support::GameFixture;

namespace {

struct UnlockCase {
  const char* what;
  int coinAfterWin;  // the balance once the win's 100 coins are paid
  int priceIndex;    // "WeaponPrice"
  bool everythingOwned;
  int share;
};

const UnlockCase kCases[] = {
    {"nothing yet", 100, 0, false, 16},
    {"half of the first price", 300, 0, false, 50},
    {"one coin short", 599, 0, false, 99},
    {"exactly the price", 600, 0, false, 100},
    {"more than the price is still all of it", 5000, 0, false, 100},
    {"the price the next shop asks", 675, 3, false, 50},
    {"the last step of the ladder", 3200, 9, false, 50},
    {"an index past the ladder asks the first price", 300, 12, false, 50},
    {"nothing left to buy", 100, 4, true, 100},
};

TEST(Unlock, TheWinWritesTheShareOfTheNextPrice) {
  for (const UnlockCase& c : kCases) {
    SCOPED_TRACE(c.what);
    GameFixture f;
    f.store.setInt("lvl", 1);
    f.boot();
    f.store.setInt("Coin", c.coinAfterWin - 100);
    f.store.setInt("WeaponPrice", c.priceIndex);
    if (c.everythingOwned)
      for (const data::Weapon& w : data::allWeapons()) f.store.setString(w.name, w.name);
    f.ui().CalculateScore();
    EXPECT_EQ(f.store.getInt("Coin"), c.coinAfterWin);
    EXPECT_EQ(f.store.getInt("UnlockAmount"), c.share);
    EXPECT_TRUE(f.run("expect text UnlockText \"%" + std::to_string(c.share) + "\""));
    const eng::Image& bar = *f.ui().Weapon->child(2).child(0).get<eng::Image>();
    EXPECT_FLOAT_EQ(bar.fillAmount(), c.share / 100.0f);
  }
}

}  // namespace
