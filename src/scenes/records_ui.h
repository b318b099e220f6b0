#pragma once
#include "scenes/build.h"

namespace scenes {
// The records' pieces of the duel's canvas: the lines beside the lose panel (why the level was
// lost, the boss attempt and its best), the new-best mark beside the win panel, and the
// RECORDS screen (root "RecordsPanel", an overlay over the start panel) that RecordsButton in
// the start panel's mode row opens. Built after the panels, so they are drawn over them; the
// panels' own children are not touched.
void buildRecordsUi(eng::Scene& s, SceneObject& canvas);
}  // namespace scenes
