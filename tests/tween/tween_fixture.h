#pragma once
// A tween system of its own and a scene to hold targets, stepped at 60 frames a second without
// the rest of the engine.
#include <gtest/gtest.h>

#include "platform/tween/tween.h"

namespace tween_testing {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60;

  // One frame of game time `scale` times the real step.
  void frames(int n, double scale = 1) {
    for (int i = 0; i < n; ++i) tweens.update(kStep * scale, kStep);
  }
  void seconds(double s, double scale = 1) { frames(static_cast<int>(s * 60 + 0.5), scale); }

  eng::SceneObject& object(const char* name = "o") { return scene.create(name); }

  eng::TweenSystem tweens;
  eng::Scene scene{"Test"};
};

inline void expectNear(eng::Vec3 got, eng::Vec3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace tween_testing
