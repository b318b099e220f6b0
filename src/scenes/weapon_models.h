#pragma once
#include "scenes/build.h"

namespace scenes {
// The model of a weapon of the catalogue, named by its weapon name, made of the parts its row
// gives, held at its grip with the blade along the holder's -y axis.
SceneObject& buildWeaponModel(eng::Scene& s, SceneObject* parent, int category, int number);
}  // namespace scenes
