#pragma once
#include "scenes/build.h"

namespace scenes {
// The model of a weapon of the catalogue, named by its weapon name, held at its grip with the
// blade along the holder's -y axis. Each family has its silhouette; the number changes length,
// colour and head shape, so the 37 are told apart.
SceneObject& buildWeaponModel(eng::Scene& s, SceneObject* parent, int category, int number);
}  // namespace scenes
