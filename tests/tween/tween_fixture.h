#pragma once
// A tween system of its own and a scene to hold targets, stepped at 60 frames a second without
// the rest of the engine.
#include <gtest/gtest.h>

#include "platform/tween/tween.h"

namespace tween_testing {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60;

  void frames(int n) {
    for (int i = 0; i < n; ++i) tweens.update(kStep, kStep);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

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
