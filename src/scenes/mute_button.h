#pragma once
// The small speaker button (MuteButton) that toggles the sound, and the switch behind it on an
// object of its own, so the M key works while the button's panel is hidden.
#include "scenes/build.h"

namespace scenes {

// Places the button under `parent` at `pos` from `anchor`, and the switch at the scene's top
// level.
SceneObject& muteButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos);

}  // namespace scenes
