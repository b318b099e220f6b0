#pragma once
// The fighters of the gameplay scene: the warrior, the enemies and the boss, with their rigs,
// animation controllers and colliders. The duel's blows are real contacts, so the rig sizes
// and clip poses below decide when a blow lands: see the geometry notes in fighters.cpp.
#include <memory>

#include "platform/anim/anim.h"
#include "scenes/build.h"

namespace scenes {

// Where things stand on the track (toward +z).
namespace track {
inline constexpr float kEnemyBehindPosition = 1.6f;  // an enemy stands this far past its position
inline constexpr float kAttackPositionDepth = 2.4f;
inline constexpr float kEnemyPositions[3] = {14, 32, 50};
inline constexpr float kBossPosition = 34;
inline constexpr float kJumpPads[2] = {20, 38};
inline constexpr float kShopEntrance = 64;
inline constexpr float kEndPoint = 92;
}  // namespace track

struct EnemyLook {
  Color body, trim, skin;
  float height = 1;
};

// The player object "Player" (tag "jump") with its rig, weapon inventory and controller.
SceneObject& buildPlayer(eng::Scene& s);
// An ordinary enemy and its attack position under a group root tagged "enemyman".
SceneObject& buildEnemyGroup(eng::Scene& s, int index, float position);
// The boss with its shield and attack position under a root tagged "bos".
SceneObject& buildBoss(eng::Scene& s, float position);

std::shared_ptr<const eng::AnimatorAsset> playerAnimator();
std::shared_ptr<const eng::AnimatorAsset> enemyAnimator(float scale);

}  // namespace scenes
