#include "scenes/shop.h"

namespace scenes {

SceneObject& buildShopPanel(eng::Scene& s, SceneObject& canvas) {
  SceneObject& panel = rect(s, &canvas, "WeaponShopPanel", {0.5f, 0.5f}, {0, -1500}, {600, 700});
  return panel;
}

void equipShopRoom(eng::Scene&, SceneObject&) {}

}  // namespace scenes
