#include "platform/tween/easing.h"

#include "platform/tween/curves.h"

namespace eng {

float ease(Ease e, float t) { return curves::evaluate(e, t); }

const char* easeName(Ease e) {
  static constexpr const char* kNames[kEaseCount] = {
      "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",
      "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",   "OutQuart",
      "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",
      "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",    "OutBack",
      "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",
      "InOutBounce", "Flash",     "InFlash",    "OutFlash",     "InOutFlash"};
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

}  // namespace eng
