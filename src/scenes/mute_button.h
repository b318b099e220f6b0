#pragma once
// The small round switch buttons of the start panel and the weapon room: the speaker button
// (MuteButton) that toggles the sound, and the phone button beside it (scenes/vibration_button.h).
// Each switch sits on an object of its own, so the M key works while the button's panel is hidden.
#include <string>

#include "scenes/build.h"

namespace scenes {

// Places the button under `parent` at `pos` from `anchor`, and the switch at the scene's top
// level.
SceneObject& muteButton(eng::Scene& s, SceneObject& parent, Vec2 anchor, Vec2 pos);

// A round switch button: its plate under `parent`, and a behaviour of type `Switch` on an
// object of its own at the scene's top level, toggled by a press.
SceneObject& switchPlate(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 anchor,
                         Vec2 pos, eng::Color plate);
template <class Switch>
Switch& switchBehind(eng::Scene& s, SceneObject& button, const std::string& holder) {
  auto& sw = node(s, nullptr, holder).add<Switch>();
  button.add<eng::Button>().addListener([&sw] { sw.Toggle(); });
  return sw;
}

}  // namespace scenes
