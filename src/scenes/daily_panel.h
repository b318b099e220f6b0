#pragma once
// The daily challenge's pieces of the gameplay scene: the DAILY button in the start panel's
// mode row with the streak on it, and the daily's own result panel.
#include "scenes/build.h"

class UIHandler;

namespace scenes {

// The DAILY button, once the first level is won; the streak's badge "DailyStreakText" sits on
// its corner.
void addDailyButton(eng::Scene& s, UIHandler& ui);
// "DailyPanel" (tag "overlay", inactive): the outcome, the streak and the best one, the reward,
// the next day's tier and BACK ("DailyBackButton").
SceneObject& buildDailyPanel(eng::Scene& s, SceneObject& canvas, UIHandler& ui);

}  // namespace scenes
