#pragma once
// Where a press is judged on a timing bar, for the duel and the practice yard alike.
#include "platform/core/core.h"

namespace battle {

struct JudgedNeedle {
  float x = 0;          // where the needle stood at the judged instant
  double clip = 0;      // the bar's clip time then (the controller's stateTime seconds)
  bool moving = false;  // the needle was sweeping; a stopped one is judged where it stands
};

// A press at `pressTime` (real time) on `bar`, whose needle last took its pose at `poseTime`:
// where the needle stood at the press less the player's calibration `offsetSeconds`, that real
// time turned into the needle's own as the clock turns it (so slow motion shrinks it too). A
// stopped needle (a judged bar still up) is judged where it stands, and a moment before the
// bar rose (`riseClip`, its clip time then) reads the sweep where it began.
JudgedNeedle judgedNeedle(eng::SceneObject& bar, int needleChild, double pressTime, double poseTime,
                          double riseClip, double offsetSeconds);

}  // namespace battle
