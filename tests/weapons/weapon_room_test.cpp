// The weapon room scene, built by the game's own builder, with presses made as a player makes
// them (on the button's place on the screen).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/keys.h"
#include "data/scene_names.h"
#include "data/weapons.h"
#include "game_fixture.h"

using testing_support::GameFixture;

namespace {

using Names = std::set<std::string>;
const eng::Vec3 kSelectedScale{0.25f, 0.41f, 1}, kUnselectedScale{0.2f, 0.36f, 1};

class WeaponRoom : public ::testing::Test {
 protected:
  void open() {
    f.engine.boot(data::scene::kWeaponRoom);
    f.frames(1);
  }
  // Let the opening tweens end (tabs and buttons take 0.5 s).
  void settle() { f.frames(40); }
  void own(const std::string& name) { f.store.setString(name, name); }

  // A weapon button, whether its panel is shown or not.
  eng::SceneObject& button(const std::string& name) {
    for (auto& o : f.scene().objects())
      if (o->name() == name && o->compareTag("btn")) return *o;
    ADD_FAILURE() << "no button " << name;
    return *f.scene().objects().front();
  }
  eng::SceneObject& object(const std::string& name) {
    for (auto& o : f.scene().objects())
      if (o->name() == name) return *o;
    ADD_FAILURE() << "no object " << name;
    return *f.scene().objects().front();
  }
  bool checked(const std::string& name) {
    return button(name).child(1).get<eng::Image>()->enabled();
  }
  Names interactableButtons() {
    Names out;
    for (const data::Weapon& w : data::allWeapons())
      if (button(w.name).get<eng::Button>()->interactable) out.insert(w.name);
    return out;
  }
  Names checkedButtons() {
    Names out;
    for (const data::Weapon& w : data::allWeapons())
      if (checked(w.name)) out.insert(w.name);
    return out;
  }
  Names shownModels() {
    Names out;
    for (eng::SceneObject* m : f.scene().findAllWithTag("Weapon")) out.insert(m->name());
    return out;
  }
  Names shownPanels() {
    Names out;
    for (eng::SceneObject* l : f.scene().findAllWithTag("Layer")) out.insert(l->name());
    return out;
  }
  // Selected: the tab's own image on and its child 0's off; unselected the other way round.
  // Once the tweens have ended, the selected tab stands at the larger scale.
  bool tabSelected(const std::string& tab) {
    eng::SceneObject& t = object(tab);
    bool own = t.get<eng::Image>()->enabled();
    EXPECT_NE(own, t.child(0).get<eng::Image>()->enabled()) << tab;
    return own;
  }
  eng::Vec3 tabScale(const std::string& tab) { return object(tab).transform().localScale(); }
  Names selectedTabs() {
    Names out;
    for (const data::WeaponCategory& c : data::kWeaponCategories)
      if (tabSelected(std::string(c.tab))) out.insert(std::string(c.tab));
    return out;
  }
  bool changing() { return object("Player").get<eng::AnimationController>()->getBool("Change"); }

  GameFixture f;
};

TEST_F(WeaponRoom, AnEmptyStoreOwnsAndEquipsTheFirstSword) {
  open();
  EXPECT_EQ(f.store.getString("Sword_1"), "Sword_1");
  EXPECT_EQ(f.store.getString(data::key::Weapon), "Sword_1");
  // The stored weapon as read before the default was written: an empty line.
  EXPECT_TRUE(f.run("expect log \"\"\nexpect log sword_check1\nexpect not log sword_Uncheck1"));
  EXPECT_EQ(shownPanels(), Names{"SwordPanel"});
  EXPECT_EQ(shownModels(), Names{"Sword_1"});
  EXPECT_EQ(interactableButtons(), Names{"Sword_1"});
  EXPECT_EQ(checkedButtons(), Names{"Sword_1"});
  EXPECT_EQ(button("Sword_1").child(1).get<eng::Image>()->sprite, eng::loadSprite("Sprite/check"));
  EXPECT_EQ(selectedTabs(), Names{"Sword_Btn"});
  settle();
  EXPECT_EQ(tabScale("Sword_Btn"), kSelectedScale);
  EXPECT_EQ(tabScale("Hammer_Btn"), kUnselectedScale);
  for (int n = 1; n <= 11; ++n)
    EXPECT_EQ(button(data::weaponName(0, n)).transform().localScale(), eng::Vec3(2)) << n;
}

TEST_F(WeaponRoom, AStoredOwnedWeaponSelectsItsCategory) {
  own("Hammer_3");
  f.store.setString(data::key::Weapon, "Hammer_3");
  open();
  settle();
  EXPECT_EQ(selectedTabs(), Names{"Hammer_Btn"});
  EXPECT_EQ(tabScale("Hammer_Btn"), kSelectedScale);
  EXPECT_EQ(tabScale("Sword_Btn"), kUnselectedScale);
  EXPECT_EQ(shownPanels(), Names{"HammerPanel"});
  EXPECT_EQ(shownModels(), Names{"Hammer_3"});
  EXPECT_EQ(checkedButtons(), Names{"Hammer_3"});
  EXPECT_EQ(interactableButtons(), (Names{"Sword_1", "Hammer_3"}));
  EXPECT_TRUE(f.run("expect log Hammer_3\nexpect log sword_Uncheck1\nexpect not log sword_check1"));
}

TEST_F(WeaponRoom, TabsSwitchPanelsAndLockTapsForHalfASecond) {
  own("Hammer_3");
  open();
  settle();
  ASSERT_TRUE(f.run("click Hammer_Btn"));
  EXPECT_EQ(shownPanels(), Names{"HammerPanel"});
  // Within the lock, neither a tab nor a weapon tap counts.
  ASSERT_TRUE(f.run("wait 0.3\nclick Axe_Btn\nclick Hammer_3"));
  EXPECT_EQ(shownPanels(), Names{"HammerPanel"});
  EXPECT_EQ(f.store.getString(data::key::Weapon), "Sword_1");
  EXPECT_EQ(selectedTabs(), Names{"Hammer_Btn"});

  ASSERT_TRUE(f.run("wait 0.2\nclick Hammer_3"));
  EXPECT_EQ(f.store.getString(data::key::Weapon), "Hammer_3");
  EXPECT_EQ(shownModels(), Names{"Hammer_3"});
  EXPECT_EQ(checkedButtons(), Names{"Hammer_3"});
  ASSERT_TRUE(f.run("click Axe_Btn"));
  EXPECT_EQ(shownPanels(), Names{"AxePanel"});
  EXPECT_EQ(selectedTabs(), Names{"Axe_Btn"});
  // The panel's buttons grow in from nothing.
  EXPECT_LT(button("Axe_1").transform().localScale().x, 0.5f);
  settle();
  EXPECT_EQ(button("Axe_1").transform().localScale(), eng::Vec3(2));
  EXPECT_EQ(tabScale("Axe_Btn"), kSelectedScale);
  EXPECT_EQ(tabScale("Hammer_Btn"), kUnselectedScale);
}

TEST_F(WeaponRoom, TappingTheSelectedTabDoesNothing) {
  open();
  settle();
  ASSERT_TRUE(f.run("click Sword_Btn\nclick Sword_1"));
  EXPECT_EQ(button("Sword_2").transform().localScale(), eng::Vec3(2));
  // No lock was taken: the weapon tap right after counted.
  EXPECT_TRUE(changing());
}

TEST_F(WeaponRoom, TheCheckMarkFollowsTheChosenWeapon) {
  own("Sword_4");
  open();
  settle();
  ASSERT_TRUE(f.run("click Sword_4"));
  EXPECT_EQ(checkedButtons(), Names{"Sword_4"});
  EXPECT_EQ(shownModels(), Names{"Sword_4"});
  // The equipped weapon tapped again: its mark goes and comes back, its model shows again.
  ASSERT_TRUE(f.run("wait 2\nclick Sword_4"));
  EXPECT_EQ(checkedButtons(), Names{"Sword_4"});
  EXPECT_EQ(shownModels(), Names{"Sword_4"});
  // A weapon not owned cannot be chosen.
  ASSERT_TRUE(f.run("click Sword_5"));
  EXPECT_EQ(f.store.getString(data::key::Weapon), "Sword_4");
}

TEST_F(WeaponRoom, TheChangeAnimationEndsOneAndAHalfSecondsAfterTheFirstTap) {
  own("Sword_2");
  open();
  settle();
  ASSERT_TRUE(f.run("click Sword_2"));
  double first = f.clock().gameTime();
  ASSERT_TRUE(f.run("wait 1\nclick Sword_1"));
  EXPECT_TRUE(changing());
  ASSERT_TRUE(f.until([&] { return !changing(); }, 3));
  EXPECT_NEAR(f.clock().gameTime() - first, 1.5, 0.02);
  // The second tap scheduled nothing: the flag stays down.
  f.frames(90);
  EXPECT_FALSE(changing());
}

// The hint names the price the next shop asks, read as the shop reads it: an edited index past
// the ladder asks the first price.
TEST(WeaponRoomHint, NamesThePriceTheNextShopAsks) {
  for (auto [stored, price] : {std::pair{3, "1350"}, {9, "6400"}, {10, "600"}, {-1, "600"}}) {
    GameFixture f;
    f.store.setInt(data::key::WeaponPrice, stored);
    f.engine.boot(data::scene::kWeaponRoom);
    f.frames(1);
    EXPECT_TRUE(f.run(std::string("expect text LockedHint \"Locked weapons are found in shops: "
                                  "next one ") +
                      price + " coins\""))
        << stored;
  }
}

TEST_F(WeaponRoom, AStoredNameOfNoCategoryShowsNothing) {
  f.store.setString(data::key::Weapon, "Dagger_1");
  open();
  settle();
  EXPECT_EQ(selectedTabs(), Names{});
  EXPECT_EQ(shownPanels(), Names{});
  EXPECT_EQ(shownModels(), Names{});
  EXPECT_EQ(checkedButtons(), Names{});
  // The sword tab counts as selected until another tab is tapped.
  ASSERT_TRUE(f.run("click Sword_Btn"));
  EXPECT_EQ(shownPanels(), Names{});
  ASSERT_TRUE(f.run("click Spear_Btn\nwait 0.6\nclick Sword_Btn"));
  EXPECT_EQ(shownPanels(), Names{"SwordPanel"});
}

TEST_F(WeaponRoom, TheMainMenuButtonFadesOutAndLoadsTheGameplaySceneASecondLater) {
  open();
  settle();
  ASSERT_TRUE(f.run("click MainMenuButton\nwait 0.55"));
  EXPECT_FLOAT_EQ(object("LoadingScreen").get<eng::Image>()->color().a, 1);
  ASSERT_TRUE(f.run("wait 0.35\nexpect scene \"Weapon Room\""));
  EXPECT_FALSE(f.engine.runtime.scenes.loadPending());
  ASSERT_TRUE(f.run("wait-for scene \"Relic Skirmish(RandomMap)\" 0.15"));
}

}  // namespace
