#pragma once
// The player fighter: meets attack positions, enemy blows and jump pads; attacks and defends
// through animator flags; moves the duel on when an attack or defence animation ends.
#include <string>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"

class CharacterHandler : public eng::Behaviour {
 public:
  CharacterHandler();

  inline static CharacterHandler* CharacterHandlerCls = nullptr;

  eng::SceneObject* Blood = nullptr;

  void start() override;
  void onDestroy() override;
  void onTriggerEnter(eng::Collider& other) override;

  void Attack();
  void RevokeAttackBool();
  void jumpDone();
  eng::Sequence Camera_Z_backToInitialValue();
  eng::Sequence ShowLoseMenu();

 private:
  void SetCombat();
  void Camera_Z_pos();
  eng::AnimationController& anim() const;

  int32_t x = 0;
  std::string CurAttack;
  int32_t y = 0;
  std::string CurDefence;
  bool enemy = false;
};

// Sits on the player's attack and defence states: their end moves the duel on.
class EndAnimation : public eng::StateBehaviour {
 public:
  void onStateExit(eng::AnimationController& controller, const std::string& state) override;
};

// A jump pad: throws the runner forward once.
class makeJump : public eng::Behaviour {
 public:
  void onTriggerEnter(eng::Collider& other) override;
};
