#pragma once
#include "platform/core/core.h"
namespace eng {
class PhysicsSystem {
 public:
  // Frame step 8: moves rigid bodies by dt and reports new trigger overlaps.
  void step(Scene& scene, float dt);
};
}  // namespace eng
