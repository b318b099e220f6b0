#pragma once
#include "platform/core/core.h"
namespace eng {
class AnimationSystem {
 public:
  // Frame step 7: advances the controllers of the scene by dt seconds of game time and tells
  // state exits.
  void update(Scene& scene, float dt);
};
}  // namespace eng
