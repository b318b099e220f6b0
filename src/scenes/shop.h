#pragma once
#include "scenes/build.h"

namespace scenes {
// The shop panel "WeaponShopPanel" on the gameplay canvas, resting out of view.
SceneObject& buildShopPanel(eng::Scene& s, SceneObject& canvas);
// Gives a theme's shop room its behaviour and entrance trigger.
void equipShopRoom(eng::Scene& s, SceneObject& room);
}  // namespace scenes
