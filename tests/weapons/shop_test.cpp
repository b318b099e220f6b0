// The in-level weapon shop, in the real gameplay scene: the player kills the level's enemy and
// runs into the shop room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/keys.h"
#include "data/weapons.h"
#include "game_fixture.h"
#include "scenes/shop.h"
#include "weapons/open_the_shop.h"

using testing_support::GameFixture;

namespace {

// Boots the real game on a prepared store, drives it through the shop by scripted taps or direct
// calls, then checks the store, the scene and the player's animation flags together. The store is
// the shared state: ownership, coins, price step and level counter are written there before or
// between steps and read back afterwards. Tests first fill the store and boot, then enter the
// shop, then buy or close. The helpers look objects up in the current scene, so they need a booted
// game.
class ShopLevel : public ::testing::Test {
 protected:
  // A shop level on the first cycle (one enemy). `keep` empty: nothing owned; otherwise every
  // weapon but `keep` is owned, so that `keep` is the only one the shop can offer.
  void start(const std::string& keep = "", bool ownAll = false) {
    // The store is filled before boot because the list of weapons on offer is built when the level
    // starts; a weapon that becomes owned later stays in that list until the next start.
    f.store.setInt(data::key::lvl_counter, 3);
    // A weapon counts as owned when its name is stored under itself as key. With `ownAll` and an
    // empty `keep` no name matches the exception, so the whole list is owned; with "Axe_4" the
    // list on offer shrinks to that one weapon.
    if (ownAll || !keep.empty())
      for (const data::Weapon& w : data::allWeapons())
        if (w.name != keep) f.store.setString(w.name, w.name);
    f.boot();
  }
  // Plays the level by script up to the stop in the shop. A failed assertion here returns from
  // this helper only, and the calling test carries on.
  void runIntoShop() {
    ASSERT_TRUE(
        f.run("click StartButton\nwait-for attack-bar 15\ntap right\nwait-for running 10\nwait-for "
              "stopped 30"));
    // The panel slides in 1 s after the entry and takes 1 s.
    f.frames(130);
  }
  OpenTheShop& shop() { return *f.scene().findComponent<OpenTheShop>(); }
  eng::SceneObject& panel() { return *f.scene().find("WeaponShopPanel"); }
  // The offer's button: child 0 is the weapon's icon, child 1 the price text, child 2 the sold
  // mark. The four readers below depend on this order.
  eng::SceneObject& buy() { return *f.scene().find("Shop_Button_0"); }
  eng::Collider& playerBody() { return *f.scene().find("Player")->get<eng::Collider>(); }
  std::string price() { return buy().child(1).get<eng::Text>()->text; }
  std::string offered() { return buy().child(0).get<eng::Image>()->sprite->name; }
  bool soldMarkShown() { return buy().child(2).get<eng::Image>()->enabled(); }
  bool buyable() { return buy().get<eng::Button>()->interactable; }
  eng::AnimationController& playerAnim() { return *f.game().PlayerAnim; }
  // Searches two levels down, groups and then models. False means either that the model is off or
  // that no model has the name, so a negative check alone does not prove that the model exists.
  bool inventoryModelActive(const std::string& name) {
    for (eng::Transform* g : f.ui().WeaponInventory->transform().children())
      for (eng::Transform* m : g->children())
        if (m->object().name() == name) return m->object().activeSelf();
    return false;
  }
  bool iconListHas(const std::string& name) {
    for (const eng::Sprite* s : f.ui().Weapons_Icon)
      if (s->name == name) return true;
    return false;
  }

  GameFixture f;
};

TEST_F(ShopLevel, EachEntryAsksTheNextPriceAndNeverOffersAnOwnedWeapon) {
  // Not done through `start`, which can own nothing, everything or all but one weapon: this test
  // needs just the swords owned and 26 others left to offer.
  f.store.setInt(data::key::lvl_counter, 3);
  for (int n = 1; n <= 11; ++n) f.store.setString(data::weaponName(0, n), data::weaponName(0, n));
  f.boot();
  ASSERT_EQ(f.ui().Weapons_Icon.size(), 26u);
  f.frames(160);  // the ladder is filled 2.5 s after the shop's start

  std::vector<std::string> asked;
  for (int visit = 0; visit < 11; ++visit) {
    // The trigger is called directly, so eleven entries can be made without playing eleven levels.
    shop().onTriggerEnter(playerBody());
    asked.push_back(price());
    EXPECT_EQ(offered(), f.ui().Weapons_Icon[static_cast<size_t>(shop().weapon_Id)]->name);
    // `rfind` with position 0 can match only at the start of the name, so a result of 0 would mean
    // that an owned sword was offered.
    EXPECT_NE(offered().rfind("Sword_", 0), 0u) << offered();
  }
  // Ten prices, then the eleventh entry starts again at 600, which leaves the stored step at 1,
  // just as after a first entry.
  EXPECT_EQ(asked, (std::vector<std::string>{"600", "750", "1050", "1350", "1800", "2250", "2900",
                                             "3800", "4900", "6400", "600"}));
  EXPECT_EQ(f.store.getInt(data::key::WeaponPrice), 1);
}

TEST_F(ShopLevel, RunningIntoTheShopStopsBeforeTheDoorsAndOpensIt) {
  start();
  runIntoShop();
  float z = f.scene().find("Player")->transform().position().z;
  EXPECT_GT(z, 62.0f);
  EXPECT_LT(z, 63.0f);
  EXPECT_FALSE(f.ui().GameState);
  EXPECT_TRUE(playerAnim().getBool("shop"));
  EXPECT_FALSE(playerAnim().getBool("Run"));
  EXPECT_FLOAT_EQ(f.game().fovCamera().fieldOfView(), 50);
  EXPECT_FLOAT_EQ(f.game().ZDistance, -2.4f);
  EXPECT_EQ(panel().get<eng::RectTransform>()->anchoredPosition(), eng::Vec2(0, 350));
  EXPECT_EQ(price(), "600");
  // The step moves on at the entry, not at the purchase: 600 is on show while the store already
  // points to the next price.
  EXPECT_EQ(f.store.getInt(data::key::WeaponPrice), 1);
  EXPECT_FALSE(f.engine.ads.bannerVisible());
  EXPECT_TRUE(buyable());
  EXPECT_FALSE(soldMarkShown());
}

struct PurchaseCase {
  int32_t coins;
  bool bought;
};

class Purchase : public ShopLevel, public ::testing::WithParamInterface<PurchaseCase> {};

// Every weapon but Axe_4 is owned and Hammer_2 is in hand: the shop can offer only Axe_4.
TEST_P(Purchase, NeedsTheWholePrice) {
  // Written before `start`, because booting reads the weapon in hand.
  f.store.setString(data::key::Weapon, "Hammer_2");
  start("Axe_4");
  runIntoShop();
  ASSERT_EQ(offered(), "Axe_4");
  // Set only once the shop is open, so that nothing earned on the way there changes the balance
  // the click meets.
  f.store.setInt(data::key::Coin, GetParam().coins);
  ASSERT_TRUE(f.run("click Shop_Button_0"));

  if (GetParam().bought) {
    EXPECT_EQ(f.store.getInt(data::key::Coin), 0);
    EXPECT_EQ(f.store.getString(data::key::Weapon), "Axe_4");
    EXPECT_EQ(f.store.getString("Axe_4"), "Axe_4");
    EXPECT_EQ(shop().WeaponName[0], "Axe_4");
    EXPECT_EQ(f.ui().CurrentWeapon->name(), "Axe_4");
    EXPECT_TRUE(inventoryModelActive("Axe_4"));
    EXPECT_FALSE(inventoryModelActive("Hammer_2"));
    EXPECT_FALSE(buyable());
    EXPECT_FALSE(buy().child(1).activeSelf());
    EXPECT_TRUE(soldMarkShown());
    EXPECT_TRUE(playerAnim().getBool("ChangeWeapon"));
    // The flag is a short pulse: up straight after the purchase, down again within these 31
    // frames.
    f.frames(31);
    EXPECT_FALSE(playerAnim().getBool("ChangeWeapon"));
    EXPECT_EQ(f.ui().UiElemets[3]->child(0).get<eng::Text>()->text, "0");
    EXPECT_EQ(f.ui().CurrentCoinAmount, 0);
    // The bought weapon's icon leaves the list only at the next start.
    EXPECT_TRUE(iconListHas("Axe_4"));
  } else {
    EXPECT_EQ(f.store.getInt(data::key::Coin), GetParam().coins);
    EXPECT_EQ(f.store.getString(data::key::Weapon), "Hammer_2");
    // An empty string is what the store gives for a weapon that was never owned.
    EXPECT_EQ(f.store.getString("Axe_4"), "");
    EXPECT_TRUE(inventoryModelActive("Hammer_2"));
    EXPECT_TRUE(buyable());
    EXPECT_TRUE(buy().child(1).activeSelf());
    EXPECT_FALSE(soldMarkShown());
    EXPECT_FALSE(playerAnim().getBool("ChangeWeapon"));
    // Refused in silence; only the drawn answer says by how much.
    EXPECT_EQ(f.scene().find("NotEnoughCoinsText")->get<eng::Text>()->text,
              "Not enough coins: 1 more");
  }
}

// The shortfall is price minus balance, so a negative balance adds to it: 750 - (-3) = 753. The
// last case gives 6400 + 2147483648 = 2147490048, more than an `int32_t` holds, so the subtraction
// has to be done in a wider type.
TEST(ShopRefusal, NamesTheShortfall) {
  struct Case {
    int32_t price, balance;
    const char* text;
  } cases[] = {{600, 480, "Not enough coins: 120 more"},
               {600, 0, "Not enough coins: 600 more"},
               {6400, 6399, "Not enough coins: 1 more"},
               {750, -3, "Not enough coins: 753 more"},
               {6400, INT32_MIN, "Not enough coins: 2147490048 more"}};
  for (const Case& c : cases)
    EXPECT_EQ(scenes::refusalText(c.price, c.balance), c.text) << c.price << " " << c.balance;
}

// Both sides of the limit at the first price of 600: the exact sum buys and leaves 0, one coin
// less is refused.
INSTANTIATE_TEST_SUITE_P(Coins, Purchase,
                         ::testing::Values(PurchaseCase{600, true}, PurchaseCase{599, false}));

TEST_F(ShopLevel, APurchaseWithoutTheBuyButtonSelectedEquipsTheOffer) {
  start("Spear_2");
  runIntoShop();
  f.store.setInt(data::key::Coin, 5000);
  ASSERT_EQ(eng::EventSystem::current().selected(), nullptr);
  // Clicked through the component rather than by script, so the event system still has nothing
  // selected and the purchase has to find its weapon without it.
  buy().get<eng::Button>()->click();
  EXPECT_EQ(f.store.getString(data::key::Weapon), "Spear_2");
  EXPECT_EQ(f.store.getString("Spear_2"), "Spear_2");
  EXPECT_EQ(f.ui().CurrentWeapon->name(), "Spear_2");
  EXPECT_TRUE(inventoryModelActive("Spear_2"));
  // 5000 less the first price of 600.
  EXPECT_EQ(f.store.getInt(data::key::Coin), 4400);
}

TEST_F(ShopLevel, WithEverythingOwnedTheShopIsSoldOutAndStillEndsTheLevel) {
  start("", true);
  ASSERT_TRUE(f.ui().Weapons_Icon.empty());
  runIntoShop();
  EXPECT_EQ(shop().weapon_Id, -1);
  EXPECT_EQ(price(), "SOLD OUT");
  EXPECT_TRUE(soldMarkShown());
  EXPECT_FALSE(buyable());
  EXPECT_FALSE(buy().child(0).get<eng::Image>()->enabled());
  // An entry with nothing to sell still moves the price step on.
  EXPECT_EQ(f.store.getInt(data::key::WeaponPrice), 1);

  // Enough for any price on the ladder, so an unchanged balance shows that the click was ignored
  // because nothing was on offer, not for lack of coins.
  f.store.setInt(data::key::Coin, 5000);
  buy().get<eng::Button>()->click();
  EXPECT_EQ(f.store.getInt(data::key::Coin), 5000);
  EXPECT_EQ(f.store.getString(data::key::Weapon), "");

  ASSERT_TRUE(f.run("click CloseShopButton\nwait-for active WinPanel 3.3"));
  // The level counts as won even though the shop had nothing to sell.
  EXPECT_EQ(f.store.getInt(data::key::lvl), 1);
}

TEST_F(ShopLevel, ClosingRunsOnAndWinsTheLevelOnce) {
  start();
  runIntoShop();
  ASSERT_TRUE(f.run("click CloseShopButton"));
  // Both delays below are measured from this moment: 1.7 s until the run resumes, then 1.5 s more
  // until the win, 3.2 s together.
  double closed = f.clock().gameTime();
  EXPECT_TRUE(f.engine.ads.bannerVisible());
  EXPECT_FALSE(f.ui().GameState);

  // 1.7 s later the run resumes with the running camera.
  ASSERT_TRUE(f.until([&] { return f.ui().GameState; }, 2));
  EXPECT_NEAR(f.clock().gameTime() - closed, 1.7, 0.02);
  EXPECT_FALSE(playerAnim().getBool("shop"));
  EXPECT_TRUE(playerAnim().getBool("Run"));
  EXPECT_FALSE(playerAnim().getBool("ChangeWeapon"));
  EXPECT_FLOAT_EQ(f.game().ZDistance, -3.5f);
  EXPECT_EQ(panel().get<eng::RectTransform>()->anchoredPosition(), eng::Vec2(0, -500));

  // 1.5 s after that the level is won: paid once, whatever calls the score again.
  eng::SceneObject& win = *f.ui().UiElemets[1];
  ASSERT_TRUE(f.until([&] { return win.activeSelf(); }, 2));
  EXPECT_NEAR(f.clock().gameTime() - closed, 3.2, 0.02);
  EXPECT_EQ(f.game().action, "Win");
  EXPECT_FALSE(f.game().FollowPlayer);
  EXPECT_FLOAT_EQ(f.game().fovCamera().fieldOfView(), 40);
  // A second call after the win must change nothing: the level stays at 1, the counter goes from 3
  // to 4 once and the coins stay at 300.
  f.ui().CalculateScore();
  f.frames(60);
  EXPECT_EQ(f.store.getInt(data::key::lvl), 1);
  EXPECT_EQ(f.store.getInt(data::key::lvl_counter), 4);
  EXPECT_EQ(f.store.getInt(data::key::Coin), 300);
  // Nothing was bought, and the next visit asks the next price.
  EXPECT_EQ(f.store.getInt(data::key::WeaponPrice), 1);
  EXPECT_EQ(f.store.getString(data::key::Weapon), "");
}

TEST_F(ShopLevel, TheBoughtWeaponLeavesTheOfferAtTheNextStart) {
  start("Special_6");
  runIntoShop();
  f.store.setInt(data::key::Coin, 600);
  ASSERT_TRUE(f.run("click Shop_Button_0\nclick CloseShopButton\nwait-for active WinPanel 3.3"));
  EXPECT_TRUE(iconListHas("Special_6"));
  // The win moved the counter on, so it is put back to 3 to make the next level a shop level
  // again.
  f.store.setInt(data::key::lvl_counter, 3);
  ASSERT_TRUE(f.run("click NextLevelButton\nwait 0.1"));
  // Special_6 was the only weapon not owned, so once it is bought the rebuilt list is empty.
  EXPECT_TRUE(f.ui().Weapons_Icon.empty());
  EXPECT_EQ(f.ui().CurrentWeapon->name(), "Special_6");
}

TEST_F(ShopLevel, ARewardButtonWithNoAdReadyClearsBothFlagsAndResetsTheCoins) {
  start();
  runIntoShop();
  eng::SceneObject& counter = *f.ui().UiElemets[3];
  // Puts one reward coin out of place, shown at full size and shifted, so that the checks below
  // can tell a real reset from coins that never moved.
  counter.child(4).transform().setLocalScale({1, 1, 1});
  counter.child(4).transform().setPosition(counter.child(4).transform().position() +
                                           eng::Vec3(30, 40, 0));
  // Raises the first button's flag although the second is pressed, to show that both are cleared
  // whichever was pressed.
  f.store.setInt(data::key::btn1_100coin, 1);
  ASSERT_TRUE(f.run("ads ready off\nclick RewardButton2"));
  EXPECT_EQ(f.store.getInt(data::key::btn1_100coin), 0);
  EXPECT_EQ(f.store.getInt(data::key::btn2_100coin), 0);
  EXPECT_EQ(f.store.getInt(data::key::Coin), 200);
  // Children 2 to 10 of the counter are the nine reward coins and the stored start positions count
  // from 0, so the displaced child 4 is compared with entry 2.
  for (int i = 2; i <= 10; ++i) {
    EXPECT_EQ(counter.child(i).transform().localScale(), eng::Vec3(0, 0, 0)) << i;
    EXPECT_EQ(counter.child(i).transform().position(),
              f.ui().rewardCoinInitialPos[static_cast<size_t>(i - 2)])
        << i;
  }
}

TEST_F(ShopLevel, AWatchedAdFromARewardButtonPaysAndMarksIt) {
  start();
  runIntoShop();
  ASSERT_TRUE(f.run("ads result finished\nclick RewardButton1\nwait-for store Coin 300 5"));
  eng::SceneObject& button = *f.scene().find("RewardButton1");
  EXPECT_FALSE(button.get<eng::Button>()->interactable);
  EXPECT_FALSE(button.child(2).activeSelf());
  EXPECT_TRUE(button.child(3).get<eng::Image>()->enabled());
  // Only the button that paid is used up; the other can still be pressed.
  EXPECT_TRUE(f.scene().find("RewardButton2")->get<eng::Button>()->interactable);
}

}  // namespace
