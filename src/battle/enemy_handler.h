/*
 * Declares a fighter that takes blows through its trigger callback, and a waiting position that
 * learns its enemy by contact and later hands it to GameHandler as the current opponent.
 */
#pragma once
// The enemy fighter (the boss included) and the attack position it waits at.
#include <string>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"

class EnemyHandler : public eng::Behaviour {
 public:
  EnemyHandler();

  eng::SceneObject* Blood = nullptr;
  // True while further weapon contacts are ignored.
  bool UnderDefence = false;

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;

  void EnemyIntro();
  void Attack();
  void RevokeIdle();
  void RevokeBool();

  bool dead() const { return dead_; }

 private:
  void block();
  void winCameraMove();
  eng::AnimationController& anim() const;

  std::string CurAttack;
  int32_t x = 0;
  std::string CurDefence;
  int32_t y = 0;
  // Once true it stays true, so a fighter dies at most once.
  bool dead_ = false;

  static const int32_t Death;
  static const int32_t Run;
  static const int32_t Idle;
};

class AttackPosHandler : public eng::Behaviour {
 public:
  eng::SceneObject* Enemy = nullptr;
  void SetCurrentEnemy();
};
