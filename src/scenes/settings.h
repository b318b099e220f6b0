#pragma once
// The gear button and the two overlays it leads to: the settings panel and, from it, the tap
// calibration. Both scenes with a gear (the start panel's, the weapon room's) build them alike.
#include "scenes/build.h"

namespace scenes {

// The gear under `parent` at `pos` from `anchor`.
SceneObject& settingsButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos);
// The settings and calibration panels, over everything else on `canvas` (built last, so they
// draw on top), opened by the gear. The sound and vibration switches must exist already: the
// panel's rows press them.
void buildSettings(eng::Scene& s, SceneObject& canvas, SceneObject& gear);

}  // namespace scenes
