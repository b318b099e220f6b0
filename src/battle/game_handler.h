#pragma once
// The battle controller: the state of the current duel, the difficulty tier, the level's
// enemies, the timing bars, the running movement, the tap judgement and the camera follow.
#include <array>
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "platform/world/world.h"

class GameHandler : public eng::Behaviour {
 public:
  GameHandler();

  inline static GameHandler* GameHandlerCls = nullptr;

  eng::SceneObject* Player = nullptr;
  eng::SceneObject* Enemy = nullptr;
  // Unset until the first tap of the scene.
  std::string action;
  std::string mode;
  int32_t RandomAttacK_Defecne_bar_Number = 0;
  std::array<eng::SceneObject*, 3> UIAttackBar{};
  std::array<eng::SceneObject*, 3> UIDefenceBar{};
  eng::SceneObject* Clap_txt = nullptr;
  eng::SceneObject* Shop = nullptr;
  eng::SceneObject* WeaponShopPanel = nullptr;
  bool WrongClick = false;
  bool BossFight = false;
  bool PerfectHit_bool = false;
  bool FollowPlayer = false;
  bool NiceDefending = false;
  bool Shield = false;
  bool easy = false;
  bool normal = false;
  bool hard = false;
  std::vector<eng::SceneObject*> enemies;
  eng::AnimationController* PlayerAnim = nullptr;
  eng::Text* Gift_Coin_txt = nullptr;
  int32_t bossBlood = 4;
  eng::RigidBody* shield = nullptr;
  eng::Camera* FollowCam = nullptr;
  float ZDistance = -3.5f;
  eng::ParticleSystem* defend_particle = nullptr;

  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

  void CountEnemies();
  void SetCombat();
  void SwitchCombatToDefence();
  void Give_Coin();
  void ShowBossDamage();
  eng::Sequence SlowMotion();
  eng::Sequence DeActiveBar(eng::SceneObject* bar);

  // The camera whose field of view the game tweens: child 0 of the main camera.
  eng::Camera& fovCamera() const;

  // Where a press at `pressTime` (real time) is judged on `bar`, whose needle last took its
  // pose at `poseTime`: where the needle stood at the press less the player's calibration
  // ("TapOffsetMs"), that real time turned into the needle's own as the clock turns it (so
  // slow motion shrinks it too). A stopped needle (a judged bar still up) is judged where it
  // stands, and a moment before the bar rose reads the sweep where it began. Scripts and the
  // bot aim with it, so they mean the same under any calibration.
  float judgedNeedleX(eng::SceneObject& bar, int needleChild, double pressTime,
                      double poseTime) const;
  // The stored calibration in seconds, held within its range.
  static double tapOffsetSeconds();

 private:
  void runningMovement();
  void judgeTap();
  void attackJudgement(eng::SceneObject& bar);
  void defenceJudgement(eng::SceneObject& bar);
  void raiseBar(eng::SceneObject& bar, float delay, float normalSpeed, float hardSpeed);
  float needleX(eng::SceneObject& bar, int needleChild) const;
  // The raised bar's clip time when it rose (a bar's sweep goes on where it stopped).
  double barRiseTime_ = 0;
  void showClapText();

  eng::Transform* TargetPoint = nullptr;
};

// The enemy on the player's side of a duel needs the current enemy's behaviour.
class EnemyHandler;
EnemyHandler* currentEnemyHandler();
