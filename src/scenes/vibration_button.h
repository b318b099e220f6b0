#pragma once
// The small phone button (VibrationButton) that toggles vibration, beside the speaker button
// (scenes/mute_button.h); shown only where the device can vibrate.
#include "scenes/build.h"

namespace scenes {

SceneObject& vibrationButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos);

}  // namespace scenes
