#pragma once
// The weapon room: the character with the equipped weapon, five category tabs and, for the
// selected category, a panel of weapon buttons. Owned weapons can be chosen; the equipped one
// bears the check mark. The lasting state is the store's "Weapon" and ownership keys.
#include <vector>

#include "platform/anim/anim.h"
#include "platform/core/core.h"

class WeaponManager : public eng::Behaviour {
 public:
  WeaponManager();

  // Child c is the group of category c, its child n - 1 the model of weapon n.
  eng::SceneObject* weapons = nullptr;
  // The weapon panels, found at start (objects tagged "Layer").
  std::vector<eng::SceneObject*> layers;

 private:
  std::vector<eng::SceneObject*> Weapons_inActive;
  eng::SceneObject* SelectedButton = nullptr;
  // The tap lock: taps count only while it is true.
  bool touch = false;
  eng::AnimationController* playerAnimator = nullptr;

 public:
  // The weapon buttons, found at start (objects tagged "btn").
  std::vector<eng::SceneObject*> Buttons;
  // A full-screen cover faded in before the room is left.
  eng::SceneObject* loading = nullptr;

  void start() override;
  void update() override;

  void MainMenuButton();

 private:
  void CheckWeapons();
  void SetBool();
  void TouchIsActive();
  eng::Sequence mainMenu();

  void tabTap(eng::SceneObject& tab);
  void weaponTap(eng::SceneObject& button);
};
