#pragma once
#include <cstdint>
#include <string>

#include "scenes/build.h"

namespace scenes {
// The shop panel "WeaponShopPanel" on the gameplay canvas, resting out of view.
SceneObject& buildShopPanel(eng::Scene& s, SceneObject& canvas);
// Gives a theme's shop room its behaviour and entrance trigger.
void equipShopRoom(eng::Scene& s, SceneObject& room);
// The shop's answer to a purchase the balance cannot pay: how many coins are missing.
std::string refusalText(int32_t price, int32_t balance);
}  // namespace scenes
