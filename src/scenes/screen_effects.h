#pragma once
// What the gameplay screens draw on top of the game's own state: marks on the level-progress
// row, the results counting in, a burst of coins when the counter starts to count, and the
// free weapon flying to the hero. None of it changes what the game reads or writes.
#include "scenes/build.h"

class UIHandler;

namespace scenes {

// Shop and boss marks beside the row's markers and the stage numbers on its two end circles,
// added after the display's seventeen children.
void addProgressMarks(eng::Scene& s, SceneObject& display);

// The drawn effects of the win panel: the results lines counting up, the coin burst and the
// offer's flight. Call once the panels and the coin counter exist.
void addResultEffects(eng::Scene& s, SceneObject& canvas, UIHandler& ui);

}  // namespace scenes
