#pragma once
#include <vector>

#include "scenes/build.h"

namespace scenes {
// The environment groups (day and dusk, three themes each, each theme with its shop slot as
// child 0) and the four backgrounds, all laid along the track.
std::vector<SceneObject*> buildEnvironments(eng::Scene& s);
std::vector<SceneObject*> buildBackgrounds(eng::Scene& s);
// The shop room standing in a theme's shop slot.
SceneObject& buildShopRoom(eng::Scene& s, SceneObject& theme, Color wall, Color roof);
}  // namespace scenes
