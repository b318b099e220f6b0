#pragma once
#include "platform/core/core.h"

namespace scenes {
// Registers the builders of the boot scene, the gameplay scene and the weapon room.
void registerAll(eng::SceneManager& manager);
void buildBoot(eng::Scene& scene);
void buildGameplay(eng::Scene& scene);
void buildWeaponRoom(eng::Scene& scene);
}  // namespace scenes
