// Tween kinds, timing, loops, ids and callbacks, on a tween system stepped by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tween_fixture.h"

using namespace eng;
using tween_testing::expectNear;
using tween_testing::TweenTest;

namespace {

using Values = std::vector<float>;

// One row for each kind of tween, run by the same test: build before the tween is made, setStart
// while its delay is running, then read at half way and at the end. from and to list the same
// numbers as read returns, in the same order.
struct KindCase {
  const char* name;
  std::function<void(SceneObject&)> build;     // components the tween needs
  std::function<void(SceneObject&)> setStart;  // run during the delay
  std::function<TweenHandle(SceneObject&)> start;
  std::function<Values(SceneObject&)> read;
  Values from, to;
};

Values xyz(Vec3 v) { return {v.x, v.y, v.z}; }
Values rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

std::vector<KindCase> kindCases() {
  auto none = [](SceneObject&) {};
  return {
      {"move (world space, under a moved and scaled parent)",
       [](SceneObject& o) {
         // Under this parent world and local positions differ: world x 3 is local (3 - 10) / 2 =
         // -3.5. A tween that mixed up the two spaces would miss both the middle and the end.
         auto& parent = o.scene().create("parent");
         parent.transform().setLocalPosition({10, 0, 0});
         parent.transform().setLocalScale(Vec3(2));
         o.transform().setParent(&parent.transform(), false);
       },
       [](SceneObject& o) {
         o.transform().setPosition({1, 1, 1});
       },
       [](SceneObject& o) {
         return tween::move(o.transform(), {3, 5, -1}, 1);
       },
       [](SceneObject& o) { return xyz(o.transform().position()); },
       {1, 1, 1},
       {3, 5, -1}},
      {"moveZ keeps x and y",
       none,
       [](SceneObject& o) {
         // x and y are neither 0 nor equal, so a tween that cleared or swapped them would show.
         o.transform().setPosition({3, 4, 1});
       },
       [](SceneObject& o) { return tween::moveZ(o.transform(), 9, 1); },
       [](SceneObject& o) { return xyz(o.transform().position()); },
       {3, 4, 1},
       {3, 4, 9}},
      {"rotate",
       none,
       [](SceneObject& o) {
         o.transform().setEulerAngles({0, 10, 0});
       },
       [](SceneObject& o) {
         return tween::rotate(o.transform(), {0, 90, 0}, 1);
       },
       [](SceneObject& o) { return Values{o.transform().eulerAngles().y}; },
       {10},
       {90}},
      {"uniform scale",
       none,
       [](SceneObject& o) { o.transform().setLocalScale(Vec3(2)); },
       [](SceneObject& o) { return tween::scale(o.transform(), 4.0f, 1); },
       [](SceneObject& o) { return xyz(o.transform().localScale()); },
       {2, 2, 2},
       {4, 4, 4}},
      {"per-axis scale",
       none,
       [](SceneObject& o) {
         o.transform().setLocalScale({1, 2, 3});
       },
       [](SceneObject& o) { return tween::scale(o.transform(), Vec3(0.25f, 0.41f, 1), 1); },
       [](SceneObject& o) { return xyz(o.transform().localScale()); },
       {1, 2, 3},
       {0.25f, 0.41f, 1}},
      {"field of view",
       [](SceneObject& o) { o.add<Camera>(); },
       [](SceneObject& o) { o.get<Camera>()->setFieldOfView(40); },
       [](SceneObject& o) { return tween::fieldOfView(*o.get<Camera>(), 46, 1); },
       [](SceneObject& o) { return Values{o.get<Camera>()->fieldOfView()}; },
       {40},
       {46}},
      {"anchored position",
       [](SceneObject& o) {
         auto& canvas = o.scene().create("canvas");
         canvas.add<RectTransform>().sizeDelta = {720, 1280};
         o.transform().setParent(&canvas.transform(), false);
         auto& r = o.add<RectTransform>();
         r.anchorMin = r.anchorMax = {0.5f, 1};
       },
       [](SceneObject& o) {
         o.get<RectTransform>()->setAnchoredPosition({0, -500});
       },
       [](SceneObject& o) {
         return tween::anchorPos(*o.get<RectTransform>(), {0, 350}, 1);
       },
       [](SceneObject& o) {
         Vec2 p = o.get<RectTransform>()->anchoredPosition();
         return Values{p.x, p.y};
       },
       {0, -500},
       {0, 350}},
      {"colour, alpha included",
       [](SceneObject& o) { o.add<Image>(); },
       [](SceneObject& o) {
         o.get<Image>()->setColor({1, 0.99f, 0.14f, 0.5f});
       },
       [](SceneObject& o) {
         return tween::color(*o.get<Image>(), {0.55f, 1, 0.24f, 1}, 1);
       },
       [](SceneObject& o) { return rgba(o.get<Image>()->color()); },
       {1, 0.99f, 0.14f, 0.5f},
       {0.55f, 1, 0.24f, 1}},
      {"fade keeps the colour",
       [](SceneObject& o) { o.add<Text>(); },
       [](SceneObject& o) {
         // Starts from an alpha below 1, so the half-way value of 0.4 shows that the fade begins
         // at the current alpha and not at full.
         o.get<Text>()->setColor({0.2f, 0.4f, 0.6f, 0.8f});
       },
       [](SceneObject& o) { return tween::fade(*o.get<Text>(), 0, 1); },
       [](SceneObject& o) { return rgba(o.get<Text>()->color()); },
       {0.2f, 0.4f, 0.6f, 0.8f},
       {0.2f, 0.4f, 0.6f, 0}},
      {"jump with no power is a move",
       none,
       [](SceneObject& o) {
         o.transform().setPosition({0, 1, 2});
       },
       [](SceneObject& o) {
         // With a power of 0 there is no hop: y stays at 1 and z passes 6 half way.
         return tween::jump(o.transform(), {0, 1, 10}, 0, 1, 1);
       },
       [](SceneObject& o) { return xyz(o.transform().position()); },
       {0, 1, 2},
       {0, 1, 10}},
  };
}

}  // namespace

TEST_F(TweenTest, EveryKindStartsFromItsValueAfterTheDelayAndReachesItsEnd) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.name);
    SceneObject& o = object(c.name);
    c.build(o);
    bool completed = false;
    TweenHandle h = c.start(o).delay(0.5f).ease(Ease::Linear).onComplete([&] { completed = true; });
    // Half of the 30 delay frames. The new start value is set only now, after the tween was
    // created, so a tween that read its start at creation would fail.
    frames(15);
    // Whatever the target holds when the delay ends is where the tween starts.
    c.setStart(o);
    frames(45);  // half way through the run
    Values mid = c.read(o);
    ASSERT_EQ(mid.size(), c.from.size());
    // The mean of both ends is the right middle only because the ease is linear.
    for (size_t i = 0; i < mid.size(); ++i) EXPECT_NEAR(mid[i], (c.from[i] + c.to[i]) / 2, 1e-3f);
    EXPECT_TRUE(h.alive());
    frames(30);
    Values end = c.read(o);
    for (size_t i = 0; i < end.size(); ++i) EXPECT_NEAR(end[i], c.to[i], 1e-4f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(h.alive());
  }
  EXPECT_EQ(tweens.aliveCount(), 0u);
}

TEST_F(TweenTest, RotateTurnsTheShortestWay) {
  Transform& t = object().transform();
  // From 350 to 10 the short way is 20 degrees through 0; the long way would pass 180.
  t.setEulerAngles({0, 350, 0});
  tween::rotate(t, {0, 10, 0}, 1).ease(Ease::Linear);
  float farthest = 0;  // from yaw 0, the way through
  for (int i = 0; i < 60; ++i) {
    frames(1);
    float yaw = t.eulerAngles().y;
    // Folds the yaw into a distance from 0, so that 350 and 10 both count as 10. It also makes the
    // half-way check hold whether the yaw reads as just above 0 or just below 360.
    farthest = std::max(farthest, std::min(yaw, 360 - yaw));
    if (i == 29) {
      EXPECT_LT(std::min(yaw, 360 - yaw), 0.01f);
    }
  }
  EXPECT_NEAR(farthest, 10, 0.01f);
  EXPECT_NEAR(t.eulerAngles().y, 10, 1e-3f);
}

TEST_F(TweenTest, YoyoLoopsAlternateAndAnEvenCountEndsAtTheStart) {
  Transform& t = object().transform();
  const Vec3 start(1, 1, 1), end(1.01f, 1.1f, 2);
  t.setLocalScale(start);
  int completions = 0;
  TweenHandle h =
      tween::scale(t, end, 0.3f).loops(150, LoopType::Yoyo).onComplete([&] { ++completions; });
  // 0.3 s is 18 steps, so 150 runs take 2700.
  frames(18);  // first run: forward
  expectNear(t.localScale(), end);
  frames(9);  // half way back, with the default out-quad curve played in reverse
  // A yoyo run back retraces the curve instead of easing afresh from the end. Half way back the
  // value is therefore where out-quad stands at 0.5, three quarters of the way to the end; a fresh
  // ease would leave it at one quarter.
  expectNear(t.localScale(), start + (end - start) * ease(kDefaultEase, 0.5f));
  // 27 steps are done already: 27 + 2664 - 9 + 17 = 2699.
  frames(18 * 148 - 9 + 17);  // one frame short of 150 runs
  EXPECT_TRUE(h.alive());
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(completions, 1);
  // Exact, so 150 runs there and back leave no rounding error in the scale.
  EXPECT_EQ(t.localScale(), start);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndForeverNeverEnds) {
  float v = 0, w = 0;
  tween::to(v, 10, 1).ease(Ease::Linear).loops(3);
  TweenHandle forever = tween::to(w, 1, 0.1f).loops(-1, LoopType::Yoyo);
  // Half way through the second of three runs. A restarting loop begins again at 0, so v is 5 and
  // not 15.
  seconds(1.5);
  EXPECT_NEAR(v, 5, 1e-3f);
  // Rounds to 89 frames, 179 in all: one short of the end at 180. The 0.01 s below rounds up to
  // that last frame.
  seconds(1.49);
  EXPECT_GT(v, 9.5f);
  seconds(0.01);
  EXPECT_EQ(v, 10);
  seconds(100);
  EXPECT_TRUE(forever.alive());
  EXPECT_EQ(tweens.aliveCount(), 1u);
}

TEST_F(TweenTest, KillAllStopsWhereItStandsWithoutCompleting) {
  float a = 0, b = 0, other = 0;
  int callbacks = 0;
  tween::to(a, 10, 1).id("color").onComplete([&] { ++callbacks; });
  // Still in its delay when the id is killed, so a waiting tween has to be found as well as a
  // running one.
  tween::to(b, 10, 1).id("color").delay(2).onComplete([&] { ++callbacks; });
  tween::to(other, 10, 1).id("other");
  seconds(0.5);
  float stopped = a;
  EXPECT_GT(stopped, 0);
  tween::killAll("color");
  // An id that no tween carries is accepted and changes nothing.
  tween::killAll("never used");
  EXPECT_EQ(tween::aliveCount(), 1u);
  // Long enough for both killed tweens to have finished, had they gone on.
  seconds(3);
  EXPECT_EQ(a, stopped);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(other, 10);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTest, RestartAllRewindsAndWaitsOutTheDelayAgain) {
  Image& img = object().add<Image>();
  float done = 0;
  int callbacks = 0;
  tween::fade(img, 0, 1).ease(Ease::Linear).delay(0.5f).id("reward").onComplete([&] {
    ++callbacks;
  });
  tween::to(done, 1, 0.1f).id("reward");  // completes first; restarting cannot bring it back
  // Half a second of delay and half of the fade, which leaves alpha at 0.5.
  seconds(1);
  EXPECT_NEAR(img.color().a, 0.5f, 1e-3f);
  tween::restartAll("reward");
  // The rewind writes the start value at once, without waiting for a frame.
  EXPECT_EQ(img.color().a, 1);
  EXPECT_EQ(tween::aliveCount(), 1u);
  // The delay is served a second time, so alpha has not moved yet. Half of the fade and then its
  // end follow at half-second intervals.
  seconds(0.5);
  EXPECT_EQ(img.color().a, 1);
  seconds(0.5);
  EXPECT_NEAR(img.color().a, 0.5f, 1e-3f);
  seconds(0.5);
  EXPECT_EQ(img.color().a, 0);
  // The first pass was cut short by the restart, so only the second one completes.
  EXPECT_EQ(callbacks, 1);

  // Killed tweens are gone: a restart right after a kill restarts nothing.
  float coin = 0;
  tween::to(coin, 1, 1).id("reward");
  seconds(0.5);
  tween::killAll("reward");
  tween::restartAll("reward");
  seconds(1);
  // The value stays where the kill left it, at half time on the default curve: 0.75.
  EXPECT_NEAR(coin, ease(kDefaultEase, 0.5f), 1e-3f);
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST_F(TweenTest, SeveralTweensOnOneValueWriteInCreationOrder) {
  float v = 0, early = 0;
  tween::to(early, 1, 0.1f);  // dies first, so the walk moves the others down
  tween::to(v, 10, 1).ease(Ease::Linear);
  frames(1);
  tween::to(v, -10, 1).ease(Ease::Linear);  // starts from what the first wrote this frame
  frames(1);
  // The first tween has taken two steps by now, 10 * 2 / 60 = 0.333. The second starts from that
  // value, not from the 0.167 that v held when it was created, and then takes its own first step.
  const float start = 10.0f * 2 / 60;
  EXPECT_NEAR(v, start + (-10 - start) / 60, 1e-4f);
  frames(58);  // the first ends here, and is still overwritten
  EXPECT_NEAR(v, start + (-10 - start) * 59 / 60, 1e-3f);
  // The second tween was created one frame later and so ends one frame later.
  frames(1);
  EXPECT_EQ(v, -10);
}

TEST_F(TweenTest, CameraFollowKeepsASecondOfTweensAlive) {
  Transform& cam = object("camera").transform();
  for (int i = 0; i < 300; ++i) {
    tween::moveZ(cam, 100, 1).ease(Ease::Linear).id("Player");
    frames(1);
  }
  // Each lives 60 steps; after a frame those started in the last 59 frames remain.
  EXPECT_EQ(tween::aliveCount(), 59u);
  // The newest tween writes last and has done just one of its 60 steps, so the camera keeps
  // closing in on 100 without landing on it.
  EXPECT_GT(cam.position().z, 99.0f);
  EXPECT_LT(cam.position().z, 100.0f);
  tween::killAll("Player");
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST_F(TweenTest, JumpHopsByItsPowerAndLandsOnTheEnd) {
  Transform& t = object().transform();
  t.setPosition({1, 0, 0});
  tween::jump(t, {1, 0, 8}, 2, 1, 1).ease(Ease::Linear);
  float top = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    top = std::max(top, t.position().y);
    // The top of the hop comes half way: y is the full power of 2 while z has covered 4 of its 8.
    if (i == 29) expectNear(t.position(), {1, 2, 4});
  }
  EXPECT_NEAR(top, 2, 1e-3f);
  EXPECT_EQ(t.position(), Vec3(1, 0, 8));

  // Two hops touch down half way.
  tween::jump(t, {1, 3, 8}, 1, 2, 1).ease(Ease::Linear);
  seconds(0.5);
  // The hops ride on the straight line from y 0 to 3. At half time the first hop has landed, so y
  // is on the line at 1.5.
  expectNear(t.position(), {1, 1.5f, 8});
  seconds(0.25);
  // The top of the second hop: the line is at 2.25, and the power of 1 comes on top.
  EXPECT_NEAR(t.position().y, 2.25f + 1, 1e-3f);
  seconds(0.25);
  EXPECT_EQ(t.position(), Vec3(1, 3, 8));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthFadesAndReturnsToItsStart) {
  Transform& t = object().transform();
  const Vec3 home(5, 6, 7), strength(50, 80, 90);
  t.setLocalPosition(home);
  tween::shake(t, 0.5f, strength, 40, 90, false, true).ease(Ease::InOutSine);
  float early = 0, late = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    Vec3 off = t.localPosition() - home;
    EXPECT_LE(std::fabs(off.x), strength.x + 1e-3f);
    EXPECT_LE(std::fabs(off.y), strength.y + 1e-3f);
    EXPECT_LE(std::fabs(off.z), strength.z + 1e-3f);
    // Dividing by the strength on each axis makes the offsets comparable although the axes shake
    // by different amounts.
    float size = glm::length(off / strength);
    if (i < 10) early = std::max(early, size);
    // Late frames near the end of the 30. The last one is left out because the shake must be
    // exactly home there, which is checked below.
    if (i >= 22 && i < 29) late = std::max(late, size);
  }
  EXPECT_GT(early, 0.3f);
  EXPECT_LT(late, early / 2);
  EXPECT_EQ(t.localPosition(), home);

  // Snapped shakes write whole numbers; without fading they still end at home.
  tween::shake(t, 1, Vec3(3), 10, 45, true, false);
  // Stops one frame short of the end, so the shake is still running in each of these checks.
  for (int i = 0; i < 59; ++i) {
    frames(1);
    Vec3 p = t.localPosition();
    EXPECT_EQ(p, glm::round(p));
  }
  frames(1);
  EXPECT_EQ(t.localPosition(), home);
}

TEST_F(TweenTest, CallbacksMayCreateKillAndRestartTweens) {
  float early = 0, b1 = 0, b2 = 0, chained = 0, again = 0;
  // Ends in the trigger's frame, ahead of it, so that the walk is moving records down (and
  // leaving copies behind) when the callback runs.
  tween::to(early, 1, 0.5f);
  tween::to(again, 1, 0.75f).ease(Ease::Linear).id("again");
  tween::to(b1, 10, 1).ease(Ease::Linear).id("b");
  float trigger = 0;
  // Runs in frame 30, in the middle of the walk: early, again and b1 have been stepped in this
  // frame, b2 has not. Moving a tween's creation before or after this one changes the values
  // expected below.
  tween::to(trigger, 1, 0.5f).onComplete([&] {
    tween::killAll("b");  // one already stepped this frame, one not yet
    tween::restartAll("again");
    // The chained tween's callback runs after its last write, so 42 replaces the 1 that the tween
    // ended on.
    tween::to(chained, 1, 0.5f).ease(Ease::Linear).onComplete([&] { chained = 42; });
  });
  tween::to(b2, 10, 1).ease(Ease::Linear).id("b");
  seconds(0.5);
  EXPECT_NEAR(b1, 5, 1e-3f);                // stepped before the callback ran
  EXPECT_NEAR(b2, 10.0f * 29 / 60, 1e-3f);  // killed before its step
  EXPECT_EQ(again, 0);                      // rewound
  EXPECT_EQ(chained, 0);                    // starts next frame
  // The two left are the restarted one and the chained one.
  EXPECT_EQ(tween::aliveCount(), 2u);
  float b1Stopped = b1, b2Stopped = b2;
  seconds(0.5);
  EXPECT_EQ(chained, 42);
  EXPECT_EQ(b1, b1Stopped);
  EXPECT_EQ(b2, b2Stopped);
  // again has had 30 of its 45 steps since the rewind; without the restart it would have ended
  // long ago.
  EXPECT_NEAR(again, 0.5f / 0.75f, 1e-3f);
  seconds(0.25);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST_F(TweenTest, HandlesGoStaleWhenTheirTweenEnds) {
  float a = 0, b = 0;
  TweenHandle first = tween::to(a, 1, 0.1f);
  seconds(0.2);
  EXPECT_FALSE(first.alive());
  TweenHandle second = tween::to(b, 1, 1);  // takes the freed slot
  first.kill();
  // Calls on a stale handle can still be chained but do nothing. Had one reached the second tween
  // in the same slot, the delay of 5 would keep b from getting to 1 in the next second.
  first.delay(5).loops(-1).id("x").ease(Ease::Linear);
  EXPECT_TRUE(second.alive());
  seconds(1);
  EXPECT_EQ(b, 1);
  // A handle that never had a tween counts as dead.
  EXPECT_FALSE(TweenHandle().alive());

  float c = 0;
  TweenHandle third = tween::to(c, 1, 1);
  seconds(0.5);
  third.kill();
  EXPECT_FALSE(third.alive());
  float stopped = c;
  seconds(1);
  EXPECT_EQ(c, stopped);
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstStep) {
  float v = 0;
  int done = 0;
  // With no duration the loops do not count. Four yoyo runs would otherwise finish back at 0, but
  // v goes straight to 3 and onComplete runs once.
  tween::to(v, 3, 0).loops(4, LoopType::Yoyo).onComplete([&] { ++done; });
  frames(1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(done, 1);
  frames(5);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ValueTweensCallTheirApplyAndEndWithTheirOwner) {
  std::vector<float> seen;
  auto owner = std::make_shared<Life>();
  // 0.05 s is three frames, so the first call gets a third of the way from 2 to 4.
  tween::value(
      2, 4, 0.05f, [&](float x) { seen.push_back(x); }, owner)
      .ease(Ease::Linear);
  frames(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 2 + 2.0f / 3, 1e-3f);
  EXPECT_EQ(seen.back(), 4);

  seen.clear();
  tween::value(
      0, 1, 1, [&](float x) { seen.push_back(x); }, owner);
  frames(2);
  // The test still holds the shared pointer, so it is end() that stops the tween and not the
  // owner's destruction.
  owner->end();
  frames(2);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST_F(TweenTest, EndedTweensLeaveTheOthersInOrderAndTheirHandlesRight) {
  // Twelve tweens that log their steps; most are killed, out of order, so that the records
  // behind them are closed up. The rest keep stepping in creation order, and every handle
  // still reaches its own tween.
  std::vector<int> log;
  auto logged = [&](int i) {
    // Ten seconds each, so that in the first frames tweens go only by being killed.
    return tween::value(0, 1, 10, [&log, i](float) { log.push_back(i); }, {});
  };
  std::vector<TweenHandle> h;
  for (int i = 0; i < 12; ++i) h.push_back(logged(i));
  frames(1);
  // Takes the first and last records, neighbours and single ones, in no sorted order.
  for (int i : {10, 0, 3, 11, 5, 6, 1, 8}) h[static_cast<size_t>(i)].kill();
  log.clear();
  frames(1);
  EXPECT_EQ(log, (std::vector<int>{2, 4, 7, 9}));
  h.push_back(logged(12));
  // This record has moved since its handle was made, as those ahead of it were closed up. The
  // handle has to follow it.
  h[7].kill();
  log.clear();
  frames(1);
  EXPECT_EQ(log, (std::vector<int>{2, 4, 9, 12}));
  for (int i : {2, 4, 9, 12}) EXPECT_TRUE(h[static_cast<size_t>(i)].alive());
  for (int i : {0, 7, 11}) EXPECT_FALSE(h[static_cast<size_t>(i)].alive());
  h[4].kill();
  // delay() hands back a handle to the same tween, even after the tween has started and moved.
  h[9].delay(5).kill();
  int done = 0;
  // A callback can be added to a tween that is already running. Only 2 and 12 are left to finish.
  h[2].onComplete([&] { ++done; });
  seconds(10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tween::aliveCount(), 0u);
}

TEST_F(TweenTest, AnOwnerEndedByACallbackStopsItsTweensLaterInTheSameWalk) {
  auto owner = std::make_shared<Life>();
  float before = 0, after = 0, trigger = 0, unowned = 0;
  tween::to(before, 1, 1, owner).ease(Ease::Linear);  // steps ahead of the callback
  // Without a duration it completes in its first step, so the owner ends between the steps of
  // `before` and `after` in one frame.
  tween::to(trigger, 1, 0).onComplete([&] { owner->end(); });
  tween::to(after, 1, 1, owner).ease(Ease::Linear);  // behind it: must not step again
  tween::to(unowned, 1, 1).ease(Ease::Linear);
  frames(1);
  EXPECT_NEAR(before, 1.0f / 60, 1e-5f);
  EXPECT_EQ(after, 0);
  EXPECT_NEAR(unowned, 1.0f / 60, 1e-5f);
  // An owner's tweens count until their next step: `after` has had it, `before` not yet.
  EXPECT_EQ(tween::aliveCount(), 2u);
  frames(1);
  // `before` keeps what it wrote in the first frame; finding its owner ended removes it without
  // another write.
  EXPECT_NEAR(before, 1.0f / 60, 1e-5f);
  EXPECT_EQ(tween::aliveCount(), 1u);

  // A tween made for an owner that has already ended never writes.
  float late = 0;
  tween::to(late, 1, 1, owner);
  frames(1);
  EXPECT_EQ(late, 0);
  // Only the unowned tween is left; the late one was dropped at its first step.
  EXPECT_EQ(tween::aliveCount(), 1u);
}
