// Cameras and particle systems.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/world/world.h"

using namespace eng;
using testing_support::EngineFixture;

TEST(Camera, MainIsTheFirstActiveEnabledTaggedCamera) {
  EngineFixture f;
  Camera *untagged = nullptr, *disabled = nullptr, *inactive = nullptr, *second = nullptr,
         *third = nullptr;
  // Creation order matters here: when several cameras qualify, the expectations below want the
  // earliest created one.
  f.boot([&](Scene& s) {
    untagged = &s.create("Untagged").add<Camera>();
    auto tagged = [&](const char* name) -> Camera& {
      SceneObject& o = s.create(name);
      o.setTag("MainCamera");
      return o.add<Camera>();
    };
    disabled = &tagged("Disabled");
    disabled->setEnabled(false);
    inactive = &tagged("Inactive");
    inactive->object().setActive(false);
    second = &tagged("Second");
    third = &tagged("Third");
  });
  // Untagged lacks the tag, Disabled has its component off and Inactive has its object off, so
  // Second is the first that qualifies, ahead of Third.
  EXPECT_EQ(Camera::main(), second);
  second->object().setActive(false);
  EXPECT_EQ(Camera::main(), third);
  // The answer follows the current state: once enabled, Disabled wins over Third, which was the
  // main camera a moment ago, because it was created earlier.
  disabled->setEnabled(true);
  EXPECT_EQ(Camera::main(), disabled);
  // With these two out and Second still inactive from above, no camera qualifies, and the result
  // is null rather than a fallback to an untagged one.
  disabled->object().setTag("Untagged");
  third->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
  (void)inactive;
}

TEST(Camera, AspectIsTheScreens) {
  EngineFixture f;
  f.boot([](Scene&) {});
  EXPECT_FLOAT_EQ(Camera::aspect(), 720.0f / 1280.0f);
  f.engine.runtime.screen.setResolution(600, 800, false);
  EXPECT_FLOAT_EQ(Camera::aspect(), 0.75f);
}

namespace {

// The scene owns the system behind the returned reference. Looping keeps emission going past the 1
// s duration, and playOnAwake is left to the caller.
ParticleSystem& rain(Scene& s, float rate, int maxParticles) {
  SceneObject& o = s.create("Rain");
  o.transform().setPosition({0, 20, 0});
  auto& ps = o.add<ParticleSystem>();
  ps.rate = rate;
  ps.maxParticles = maxParticles;
  ps.lifetime = 2;
  ps.duration = 1;
  ps.looping = true;
  ps.boxSize = {10, 0, 6};
  ps.direction = {0, -1, 0};
  ps.startSpeed = 8;
  ps.spread = 0.1f;
  return ps;
}

}  // namespace

TEST(Particles, RainEmitsAtItsRateWithinItsCap) {
  struct Case {
    float rate;
    int maxParticles;
    double seconds;
    size_t expected;
  };
  // Lifetime 2 s: after that, births and deaths balance at rate * 2.
  const Case cases[] = {
      {200, 1000, 1.0, 200}, {200, 1000, 0.5, 100}, {200, 1000, 5, 400},
      {200, 250, 5, 250},    {7, 1000, 10, 14},
  };
  // Each case boots its own engine, so its count starts from zero. For 200/s over 5 s the balance
  // is 200 * 2 = 400, which the cap of 250 cuts to 250 in the fourth case.
  for (const Case& c : cases) {
    EngineFixture f;
    ParticleSystem* ps = nullptr;
    f.boot([&](Scene& s) { ps = &rain(s, c.rate, c.maxParticles); });
    EXPECT_FALSE(ps->isPlaying());
    ps->play();
    f.seconds(c.seconds);
    EXPECT_TRUE(ps->isPlaying());
    // Within a frame's worth of births.
    double tolerance = c.rate / 60.0 + 1;
    EXPECT_NEAR(static_cast<double>(ps->particles().size()), static_cast<double>(c.expected),
                tolerance)
        << c.rate << "/s for " << c.seconds << " s, cap " << c.maxParticles;
  }
}

TEST(Particles, RainStartsInItsBoxFallsAndLeavesTheGameRandomAlone) {
  EngineFixture f(7);
  ParticleSystem *ps = nullptr, *twin = nullptr;
  f.boot([&](Scene& s) {
    ps = &rain(s, 300, 1000);
    ps->playOnAwake = true;
    twin = &rain(s, 300, 1000);
    twin->playOnAwake = true;
  });
  EXPECT_TRUE(ps->isPlaying());
  f.frames(1);
  ASSERT_FALSE(ps->particles().empty());
  for (const auto& p : ps->particles()) {
    // The box is centred on the object, so widths of 10 and 6 give half extents of 5 and 3; the
    // 0.2 allows for sideways drift during the first frame.
    EXPECT_LE(std::fabs(p.position.x), 5.0f + 0.2f);
    EXPECT_LE(std::fabs(p.position.z), 3.0f + 0.2f);
    EXPECT_LT(p.velocity.y, -6.0f);
  }
  // Two systems alike on different objects do not draw the same numbers.
  EXPECT_NE(ps->particles()[0].position, twin->particles()[0].position);
  f.seconds(1);
  // The game's generator is untouched: a seed replays a run with or without particles.
  Random fresh(7);
  // The fresh generator has the engine's seed, 7, so the next numbers match only if nothing has
  // drawn from the engine's one.
  EXPECT_EQ(f.engine.runtime.random.next(), fresh.next());
}

TEST(Particles, ABurstAtPlayThenTheSystemEndsByItself) {
  EngineFixture f;
  ParticleSystem* ps = nullptr;
  f.boot([&](Scene& s) {
    ps = &s.create("DefendParticle").add<ParticleSystem>();
    ps->looping = false;
    ps->rate = 0;
    ps->burst = 40;
    ps->duration = 0.2f;
    ps->lifetime = 0.6f;
  });
  ps->play();
  // No frame has run yet: the burst is born inside play() itself.
  EXPECT_EQ(ps->particles().size(), 40u);
  ps->play();  // still emitting: no second burst
  EXPECT_EQ(ps->particles().size(), 40u);
  // 0.3 s is past the 0.2 s duration but within the 0.6 s lifetime, so emission is over while the
  // 40 particles keep the system playing.
  f.seconds(0.3);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  ps->play();  // a new cycle, while the first burst is still alive
  EXPECT_EQ(ps->particles().size(), 80u);
  f.seconds(1);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isPlaying());
}

TEST(Particles, StopEndsEmissionAndTheParticlesDieOut) {
  EngineFixture f;
  ParticleSystem* ps = nullptr;
  f.boot([&](Scene& s) { ps = &rain(s, 100, 1000); });
  ps->play();
  f.seconds(3);  // the first ones are dying by now
  size_t alive = ps->particles().size();
  ps->stop();
  // An explicit stop ends playing at once, even with particles alive, unlike a cycle that runs
  // out.
  EXPECT_FALSE(ps->isPlaying());
  f.frames(1);
  EXPECT_LT(ps->particles().size(), alive);
  EXPECT_FALSE(ps->particles().empty());
  // One lifetime on top of the frame already run outlasts even the particles born just before the
  // stop.
  f.seconds(2);
  EXPECT_TRUE(ps->particles().empty());
}

TEST(Particles, PlayOnAwakeWaitsForTheObjectToBecomeActive) {
  EngineFixture f;
  ParticleSystem *later = nullptr, *runtimeAdded = nullptr;
  f.boot([&](Scene& s) {
    later = &rain(s, 100, 1000);
    later->playOnAwake = true;
    later->object().setActive(false);
  });
  EXPECT_FALSE(later->isPlaying());
  f.frames(5);
  EXPECT_TRUE(later->particles().empty());
  later->object().setActive(true);
  // Activation starts the system directly, without waiting for a frame.
  EXPECT_TRUE(later->isPlaying());

  // Added to a live scene: the flag is set after the object became active.
  runtimeAdded = &rain(f.scene(), 100, 1000);
  runtimeAdded->playOnAwake = true;
  f.frames(1);
  EXPECT_TRUE(runtimeAdded->isPlaying());
}

TEST(Particles, HeadlessRunsCanSkipTheSimulation) {
  EngineFixture f;
  f.engine.physics.simulateParticles = false;
  ParticleSystem* ps = nullptr;
  f.boot([&](Scene& s) { ps = &rain(s, 100, 1000); });
  ps->play();
  f.seconds(1);
  // At 100/s a simulated second would leave about 100 particles, so births are skipped too, not
  // just movement.
  EXPECT_TRUE(ps->particles().empty());
}
