#include "scenes/scenes.h"

namespace scenes {

void buildWeaponRoom(eng::Scene& scene) { scene.create("WeaponManager"); }

}  // namespace scenes
