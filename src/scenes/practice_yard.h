#pragma once
// The practice yard's overlay, its own timing bars and the training dummy, and the start panel's
// PRACTICE button that opens it.
#include <vector>

#include "scenes/build.h"

class PracticeYard;

namespace scenes {
// Builds the yard under the canvas (hidden) and the dummy in the world (hidden), wires them to
// a PracticeYard behaviour and returns it. hideWhileOpen: screen pieces the yard takes the place
// of (drawn again as they were when it closes).
PracticeYard& buildPracticeYard(eng::Scene& s, SceneObject& canvas,
                                std::vector<SceneObject*> hideWhileOpen);
// The PRACTICE button in the start panel's row of modes (which goes with the pre-run menu when
// the run starts); it opens the scene's yard.
SceneObject& practiceButton(eng::Scene& s, SceneObject& modeRow);
}  // namespace scenes
