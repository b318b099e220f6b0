#pragma once
#include "scenes/build.h"

class UIHandler;
class GameHandler;

namespace scenes {
// The gameplay scene's canvas "UiCanvas": panels, timing bars, coin counter, level display,
// popups, and their wiring into the level-flow object and the battle controller.
SceneObject& buildGameplayUi(eng::Scene& s, UIHandler& ui, GameHandler& game);
// Where the timing bars stand: their centre's height above the canvas centre, in canvas units.
inline constexpr float kTimingBarY = 220;
// A timing bar: its zone images placed from the judgement table, the needle at its last child.
SceneObject& buildTimingBar(eng::Scene& s, SceneObject& canvas, bool attack, int index);
}  // namespace scenes
