#pragma once
// The start panel's row of mode buttons (practice, records, the daily challenge, ...): one row
// under the start button that each mode adds its button to in one line,
//   addModeButton(s, modeRow(s), "PracticeButton",
//   "PRACTICE").get<eng::Button>()->addListener(...);
// The row lays out whatever buttons it holds, so a mode never places its own.
#include <string>

#include "scenes/build.h"

namespace scenes {

inline constexpr const char* kModeRow = "ModeRow";

// Creates the row on the start panel (once, by the gameplay UI's builder). It is tagged with
// the pre-run menu, so its buttons go the moment the run starts.
SceneObject& buildModeRow(eng::Scene& s, SceneObject& startPanel);
// The row of this scene's start panel; only while the scene is being built (the panel active).
SceneObject& modeRow(eng::Scene& s);
// A button at the end of the row, laid out with the others; its listener is the caller's.
SceneObject& addModeButton(eng::Scene& s, SceneObject& row, const std::string& name,
                           const std::string& label);
// Spaces the row's buttons evenly across it, each as wide as the row allows up to a cap.
void layoutModeRow(SceneObject& row);

}  // namespace scenes
