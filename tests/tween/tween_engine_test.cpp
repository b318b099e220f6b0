// Tweens inside the real frame: destroyed targets, the time scale and the game's random numbers.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace eng;
using testing_support::EngineFixture;

TEST(TweenInEngine, DestroyedTargetEndsQuietly) {
  EngineFixture f;
  SceneObject* box = nullptr;
  SceneObject* panel = nullptr;
  f.boot([&](Scene& s) {
    box = &s.create("box");
    panel = &s.create("panel");
    panel->add<Image>();
  });
  int callbacks = 0;
  tween::move(box->transform(), {0, 0, 10}, 1).id("gone").onComplete([&] { ++callbacks; });
  tween::shake(box->transform(), 1, Vec3(1), 10, 90, false, true).id("gone");
  // Still waiting out its delay when the panel is destroyed after 10 frames (a sixth of a second),
  // so both running and waiting tweens are covered.
  tween::fade(*panel->get<Image>(), 0, 1).delay(0.5f).id("gone").onComplete([&] { ++callbacks; });
  f.frames(10);
  box->destroy();
  panel->get<Image>()->object().destroy();
  f.frames(1);  // destruction happens at the end of this frame
  // The objects are freed now; nothing may reach them, not even through their ids.
  tween::restartAll("gone");
  tween::killAll("gone");
  // Longer than any of these tweens needed, so a survivor would have completed and raised the
  // count.
  f.seconds(2);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST(TweenInEngine, SceneChangeEndsTheOldScenesTweens) {
  EngineFixture f;
  SceneObject* box = nullptr;
  f.boot([&](Scene& s) { box = &s.create("box"); });
  f.engine.runtime.scenes.add("Next", [](Scene& s) { s.create("other"); });
  int callbacks = 0;
  tween::moveZ(box->transform(), 5, 1).onComplete([&] { ++callbacks; });
  // Only 5 of the tween's 60 frames, so it is still running when the next scene is asked for.
  f.frames(5);
  (void)f.engine.runtime.scenes.loadAsync("Next");
  // Leaves time for the load and for the tween's own end; no callback therefore means that it was
  // dropped, not finished.
  f.seconds(2);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST(TweenInEngine, GameTimeTweensStretchUnderSlowMotionAndRealTimeOnesDoNot) {
  EngineFixture f;
  Camera* cam = nullptr;
  SceneObject* bar = nullptr;
  f.boot([&](Scene& s) {
    cam = &s.create("cam").add<Camera>();
    bar = &s.create("bar");
  });
  cam->setFieldOfView(40);
  tween::fieldOfView(*cam, 50, 1).ease(Ease::Linear);
  tween::scale(bar->transform(), 2.0f, 1).ease(Ease::Linear).realtime();
  f.clock().setTimeScale(0.1f);
  // One real second is 0.1 s of game time: the bar finishes, while the camera has done a tenth of
  // its way, 40 + 10 * 0.1 = 41.
  f.seconds(1);
  EXPECT_EQ(bar->transform().localScale(), Vec3(2));
  EXPECT_NEAR(cam->fieldOfView(), 41, 0.01f);
  f.clock().setTimeScale(1);
  // The 0.9 s of game time still missing, now at normal speed.
  f.seconds(0.9);
  EXPECT_EQ(cam->fieldOfView(), 50);
}

TEST(TweenInEngine, ATweenStartedByGameCodeStepsInTheSameFrame) {
  struct Follow : Behaviour {
    void lateUpdate() override { tween::moveZ(transform(), 60, 1).ease(Ease::Linear).id("Player"); }
  };
  EngineFixture f;
  SceneObject* cam = nullptr;
  f.boot([&](Scene& s) {
    cam = &s.create("cam");
    cam->add<Follow>();
  });
  f.frames(1);
  // 60 units in 60 frames is one unit a frame. Reading 1 after a single frame shows that tweens
  // are stepped after lateUpdate.
  EXPECT_NEAR(cam->transform().position().z, 1, 1e-4f);
  f.seconds(3);
  // Each tween has its first step in the frame that starts it and ends on its 60th, which leaves
  // the last 59.
  EXPECT_EQ(tween::aliveCount(), 59u);
}

TEST(TweenInEngine, ShakesLeaveTheGamesRandomNumbersAlone) {
  EngineFixture f(7);
  SceneObject* bar = nullptr;
  f.boot([&](Scene& s) { bar = &s.create("bar"); });
  // A copy, taken before the shake starts. The two generators agree on their next number at the
  // end only if nothing drew from the engine's own in between.
  Random untouched = f.engine.runtime.random;
  tween::shake(bar->transform(), 0.5f, {50, 80, 90}, 40, 90, false, true);
  f.seconds(1);
  EXPECT_EQ(untouched.next(), f.engine.runtime.random.next());
}
