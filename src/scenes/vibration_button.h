#pragma once
// The small phone button (VibrationButton) that toggles vibration, beside the speaker button;
// the switch behind it sits on an object of its own.
#include "scenes/build.h"

namespace scenes {

SceneObject& vibrationButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos);

}  // namespace scenes
