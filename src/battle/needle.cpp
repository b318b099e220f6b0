#include "battle/needle.h"

#include <cmath>
#include <string>

#include "platform/anim/anim.h"
#include "platform/ui/ui.h"

namespace battle {

JudgedNeedle judgedNeedle(eng::SceneObject& bar, int needleChild, double pressTime, double poseTime,
                          double riseClip, double offsetSeconds) {
  JudgedNeedle j;
  j.x = bar.child(needleChild).get<eng::RectTransform>()->anchoredPosition().x;
  auto* anim = bar.get<eng::AnimationController>();
  if (!anim) return j;
  j.clip = anim->stateTime();
  if (!anim->isActiveAndEnabled()) return j;
  j.moving = true;
  // A press reported between frames is judged where the needle stood at that instant, not
  // where the next frame finds it.
  double sinceLastPose = poseTime - (pressTime - offsetSeconds);
  if (std::abs(sinceLastPose) > 1e-9) {
    float scaled = static_cast<float>(sinceLastPose) * eng::time().timeScale();
    // Appended rather than "#" + to_string(...): GCC 12 at -O3 reports a false overlap
    // (-Wrestrict) when a one-letter literal is inserted in front of a temporary string.
    j.x = anim->sampleCurrent(std::string("#").append(std::to_string(needleChild)),
                              eng::AnimProperty::AnchoredX, scaled, riseClip);
    j.clip = anim->sampleTime(scaled, riseClip);
  }
  return j;
}

}  // namespace battle
