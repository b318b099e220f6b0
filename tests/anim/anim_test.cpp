// Animation controllers driven by the real frame loop: flags, state machine, clips, events and
// the needle sample between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/anim/anim.h"
#include "platform/ui/ui.h"

using namespace eng;
using testing_support::EngineFixture;
using Mode = AnimCondition::Mode;

namespace {

std::shared_ptr<const AnimClip> makeClip(float length, bool loop,
                                         std::vector<AnimCurve> curves = {},
                                         std::vector<AnimEvent> events = {}) {
  auto c = std::make_shared<AnimClip>();
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

// Records "enter:State" and "exit:State" into a shared log.
struct StateLog : StateBehaviour {
  std::vector<std::string> log;
  void onStateEnter(AnimationController&, const std::string& s) override {
    log.push_back("enter:" + s);
  }
  void onStateExit(AnimationController&, const std::string& s) override {
    log.push_back("exit:" + s);
  }
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
};

// Writes its own hooks into the same log, to place the state callbacks within the frame.
struct FrameProbe : Behaviour {
  std::vector<std::string>* log;
  explicit FrameProbe(std::vector<std::string>* l) : log(l) {}
  void update() override { log->push_back("update"); }
  void lateUpdate() override { log->push_back("late"); }
};

AnimState state(std::string name, std::shared_ptr<const AnimClip> clip,
                std::shared_ptr<StateBehaviour> hooks = nullptr) {
  AnimState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  if (hooks) s.behaviours.push_back(std::move(hooks));
  return s;
}

// A UI bar whose needle (a rectangle anchored at the bar's left edge) is child `needleIndex`.
RectTransform& makeBar(Scene& s, SceneObject*& bar, int needleIndex) {
  bar = &s.create("Bar");
  bar->add<RectTransform>().sizeDelta = {400, 40};
  for (int i = 0; i < needleIndex; ++i)
    s.create("Part" + std::to_string(i), bar).add<RectTransform>();
  auto& needle = s.create("Needle", bar).add<RectTransform>();
  needle.anchorMin = needle.anchorMax = {0, 0.5f};
  return needle;
}

// Back and forth from -200 to 200 in `period` seconds at speed 1.
std::shared_ptr<AnimatorAsset> sweepAsset(int needleIndex, float period = 2) {
  AnimCurve x{"#" + std::to_string(needleIndex),
              AnimProperty::AnchoredX,
              {{0, -200}, {period / 2, 200}, {period, -200}}};
  auto a = std::make_shared<AnimatorAsset>();
  a->states.push_back(state("Sweep", makeClip(period, true, {x})));
  return a;
}

}  // namespace

TEST(AnimationController, FlagsByNameAndHashAreTheSameFlag) {
  EngineFixture f;
  AnimationController* c = nullptr;
  f.boot([&](Scene& s) { c = &s.create("Player").add<AnimationController>(); });

  // The hash is part of the game's data (class-wide constants): it must never change.
  EXPECT_EQ(AnimationController::hash(""), static_cast<int32_t>(0x811c9dc5u));
  EXPECT_EQ(AnimationController::hash("a"), static_cast<int32_t>(0xe40c292cu));
  EXPECT_NE(AnimationController::hash("Attack1"), AnimationController::hash("Attack2"));

  EXPECT_FALSE(c->getBool("Run"));
  c->setBool("Run", true);
  EXPECT_TRUE(c->getBool(AnimationController::hash("Run")));
  c->setBool(AnimationController::hash("Run"), false);
  EXPECT_FALSE(c->getBool("Run"));

  c->setBool("NoTransitionUsesThis", true);  // no asset at all: just stored
  EXPECT_TRUE(c->getBool("NoTransitionUsesThis"));

  c->setBool("", true);
  c->setBool(AnimationController::hash(""), true);
  EXPECT_FALSE(c->getBool(""));
  f.frames(3);  // a controller without an asset idles quietly
  EXPECT_EQ(c->currentState(), "");
}

TEST(AnimationController, AttackOnRisingFlagPlaysOnceExitsOnceAndWaitsForANewEdge) {
  EngineFixture f;
  auto hooks = std::make_shared<StateLog>();
  auto asset = std::make_shared<AnimatorAsset>();
  asset->states = {state("Idle", makeClip(1, true), hooks),
                   state("Attack", makeClip(0.5f, false), hooks)};
  asset->transitions = {{"Idle", "Attack", {{"Attack3", Mode::Rising}}},
                        {"Attack", "Idle", {}, /*atEnd=*/true}};
  AnimationController *player = nullptr, *other = nullptr;
  f.boot([&](Scene& s) {
    auto& p = s.create("Player");
    player = &p.add<AnimationController>();
    player->asset = asset;
    p.add<FrameProbe>(&hooks->log);
    other = &s.create("Other").add<AnimationController>();
    other->asset = asset;
  });

  f.frames(1);
  EXPECT_EQ(player->currentState(), "Idle");
  player->setBool("Attack3", true);
  f.frames(1);  // a flag set before the animation step takes effect in the same frame
  EXPECT_EQ(player->currentState(), "Attack");
  EXPECT_EQ(other->currentState(), "Idle");  // the asset is shared, the playing is not
  f.seconds(0.4);
  EXPECT_EQ(player->currentState(), "Attack");
  f.seconds(0.2);
  EXPECT_EQ(player->currentState(), "Idle");
  EXPECT_EQ(hooks->count("exit:Attack"), 1);

  // The exit is told in the animation step: after update(), before lateUpdate().
  auto exit = std::find(hooks->log.begin(), hooks->log.end(), "exit:Attack");
  ASSERT_NE(exit, hooks->log.end());
  ASSERT_GE(exit - hooks->log.begin(), 1);
  EXPECT_EQ(*(exit - 1), "update");
  ASSERT_LT(exit + 2, hooks->log.end());
  EXPECT_EQ(*(exit + 1), "enter:Idle");
  EXPECT_EQ(*(exit + 2), "late");

  f.seconds(3);  // the flag is still set: no second attack, no second exit
  EXPECT_EQ(player->currentState(), "Idle");
  EXPECT_EQ(hooks->count("enter:Attack"), 1);
  EXPECT_EQ(hooks->count("exit:Attack"), 1);

  player->setBool("Attack3", false);
  f.frames(1);
  player->setBool("Attack3", true);
  f.frames(1);
  EXPECT_EQ(player->currentState(), "Attack");
  f.seconds(0.6);
  EXPECT_EQ(player->currentState(), "Idle");
  EXPECT_EQ(hooks->count("enter:Attack"), 2);
  EXPECT_EQ(hooks->count("exit:Attack"), 2);
}

TEST(AnimationController, OneEdgeDrivesOneRisingTransition) {
  // A combo: each press of the same flag goes one step further, never two.
  EngineFixture f;
  auto asset = std::make_shared<AnimatorAsset>();
  asset->states = {state("Idle", makeClip(1, true)), state("Slash", makeClip(1, true)),
                   state("Finisher", makeClip(1, true))};
  asset->transitions = {{"Idle", "Slash", {{"Attack", Mode::Rising}}},
                        {"Slash", "Finisher", {{"Attack", Mode::Rising}}}};
  AnimationController* c = nullptr;
  f.boot([&](Scene& s) {
    c = &s.create("Player").add<AnimationController>();
    c->asset = asset;
  });
  c->setBool("Attack", true);  // before the first update: the edge counts from creation
  f.frames(10);
  EXPECT_EQ(c->currentState(), "Slash");
  c->setBool("Attack", false);
  c->setBool("Attack", true);
  f.frames(1);
  EXPECT_EQ(c->currentState(), "Finisher");
}

TEST(AnimationController, AnyStateTransitionsComeFirstAndReenterOnlyWhenAllowed) {
  EngineFixture f;
  auto hooks = std::make_shared<StateLog>();
  auto asset = std::make_shared<AnimatorAsset>();
  asset->states = {state("Idle", makeClip(1, true)), state("Run", makeClip(1, true), hooks),
                   state("Death", makeClip(1, false), hooks),
                   state("Hit", makeClip(0.5f, false), hooks)};
  asset->transitions = {
      {"Idle", "Run", {{"Run", Mode::IsTrue}}},
      {"Run", "Idle", {{"Run", Mode::IsFalse}}},
      {"", "Death", {{"Death", Mode::IsTrue}}},
      {"", "Hit", {{"Hit", Mode::Rising}}, false, /*allowSelf=*/true},
      {"Hit", "Idle", {}, /*atEnd=*/true},
  };
  asset->entry = "Idle";
  AnimationController* c = nullptr;
  f.boot([&](Scene& s) {
    c = &s.create("Enemy").add<AnimationController>();
    c->asset = asset;
  });

  f.frames(1);
  c->setBool("Run", true);
  f.frames(1);
  EXPECT_EQ(c->currentState(), "Run");
  c->setBool("Run", false);
  f.frames(1);
  EXPECT_EQ(c->currentState(), "Idle");

  c->setBool("Hit", true);
  f.frames(10);
  EXPECT_EQ(c->currentState(), "Hit");
  c->setBool("Hit", false);
  c->setBool("Hit", true);
  f.frames(1);
  EXPECT_EQ(hooks->count("enter:Hit"), 2);  // allowSelf: restarted by a new edge
  EXPECT_LT(c->stateTime(), 0.05f);

  f.seconds(0.6);
  EXPECT_EQ(c->currentState(), "Idle");
  c->setBool("Run", true);  // Idle -> Run is listed first, but any-state transitions go first
  c->setBool("Death", true);
  f.frames(1);
  EXPECT_EQ(c->currentState(), "Death");
  EXPECT_EQ(hooks->count("enter:Run"), 1);  // not even passed through on the way
  f.seconds(3);  // the flag stays set; the any-state transition does not restart Death
  EXPECT_EQ(c->currentState(), "Death");
  EXPECT_EQ(hooks->count("enter:Death"), 1);
  EXPECT_GT(c->stateTime(), 2.9f);
}

TEST(AnimationController, ACyclicAssetTakesABoundedNumberOfHopsPerUpdate) {
  EngineFixture f;
  auto hooks = std::make_shared<StateLog>();
  auto asset = std::make_shared<AnimatorAsset>();
  asset->states = {state("A", nullptr, hooks), state("B", nullptr, hooks)};
  asset->transitions = {{"A", "B", {{"X", Mode::IsTrue}}}, {"B", "A", {{"X", Mode::IsTrue}}}};
  AnimationController* c = nullptr;
  f.boot([&](Scene& s) {
    c = &s.create("O").add<AnimationController>();
    c->asset = asset;
    c->setBool("X", true);
  });
  f.frames(1);
  EXPECT_EQ(hooks->count("exit:A") + hooks->count("exit:B"), AnimationController::kMaxHops);
  f.frames(1);
  EXPECT_EQ(hooks->count("exit:A") + hooks->count("exit:B"), 2 * AnimationController::kMaxHops);
}

TEST(AnimationController, SpeedScalesTheSweep) {
  struct Case {
    float controllerSpeed, stateSpeed, expectedX;
  };
  // After 0.25 s: a quarter of the way up at speed 1 (-200 + 400 * 0.25), and so on.
  for (Case k :
       {Case{1, 1, -100}, Case{2, 1, 0}, Case{1, 2, 0}, Case{2, 2, 200}, Case{0, 1, -200}}) {
    SCOPED_TRACE(testing::Message() << "speed " << k.controllerSpeed << " x " << k.stateSpeed);
    EngineFixture f;
    RectTransform* needle = nullptr;
    f.boot([&](Scene& s) {
      SceneObject* bar;
      needle = &makeBar(s, bar, 3);
      auto asset = sweepAsset(3);
      asset->states[0].speed = k.stateSpeed;
      auto& c = bar->add<AnimationController>();
      c.asset = asset;
      c.speed = k.controllerSpeed;
    });
    f.seconds(0.25);
    EXPECT_NEAR(needle->anchoredPosition().x, k.expectedX, 0.05f);
    // The anchored position, not the local one: the needle hangs from the bar's left edge.
    EXPECT_NEAR(needle->transform().localPosition().x, k.expectedX - 200, 0.05f);
  }
}

TEST(AnimationController, DisabledControllerFreezesTheNeedleAndResumesFromThere) {
  EngineFixture f;
  RectTransform* needle = nullptr;
  AnimationController* c = nullptr;
  f.boot([&](Scene& s) {
    SceneObject* bar;
    needle = &makeBar(s, bar, 7);
    c = &bar->add<AnimationController>();
    c->asset = sweepAsset(7);
  });
  f.seconds(0.5);
  EXPECT_NEAR(needle->anchoredPosition().x, 0, 0.05f);
  c->setEnabled(false);
  f.seconds(1);
  EXPECT_NEAR(needle->anchoredPosition().x, 0, 0.05f);
  EXPECT_NEAR(c->stateTime(), 0.5f, 0.001f);
  // A frozen needle answers where it stands, whatever moment is asked for.
  EXPECT_NEAR(c->sampleCurrent("#7", AnimProperty::AnchoredX, 0.1f), 0, 0.05f);
  c->setEnabled(true);
  f.seconds(0.25);
  EXPECT_NEAR(needle->anchoredPosition().x, 100, 0.05f);
  f.seconds(1);  // over the top and back down
  EXPECT_NEAR(needle->anchoredPosition().x, -100, 0.05f);
}

TEST(AnimationController, ClipEventsCallExposedOperationsOfTheObject) {
  struct Receiver : Behaviour {
    int hits = 0, landed = 0;
    Receiver() {
      expose("Hit", &Receiver::Hit);
      expose("jumpDone", &Receiver::jumpDone);
    }
    void Hit() { ++hits; }
    void jumpDone() { ++landed; }
  };
  struct Bystander : Behaviour {};  // exposes nothing: an event is no error for it
  EngineFixture f;
  Receiver *loopR = nullptr, *onceR = nullptr, *second = nullptr;
  f.boot([&](Scene& s) {
    auto& a = s.create("Looping");
    a.add<Bystander>();
    loopR = &a.add<Receiver>();
    second = &a.add<Receiver>();
    auto la = std::make_shared<AnimatorAsset>();
    la->states.push_back(state("Swing", makeClip(1, true, {}, {{0, "Hit"}, {0.5f, "jumpDone"}})));
    a.add<AnimationController>().asset = la;

    auto& b = s.create("Once");
    onceR = &b.add<Receiver>();
    auto oa = std::make_shared<AnimatorAsset>();
    oa->states.push_back(
        state("Jump", makeClip(0.5f, false, {}, {{0.5f, "jumpDone"}, {0.7f, "Hit"}})));
    b.add<AnimationController>().asset = oa;
  });
  f.seconds(1.6);  // cycles at 0 and 1 s; half-way marks at 0.5 and 1.5 s
  EXPECT_EQ(loopR->hits, 2);
  EXPECT_EQ(loopR->landed, 2);
  EXPECT_EQ(second->hits, 2);  // every behaviour that exposes the name
  f.seconds(2);
  EXPECT_EQ(onceR->landed, 1);  // the end of a once clip, reached once
  EXPECT_EQ(onceR->hits, 0);    // beyond the clip's length: never reached
}

TEST(AnimationController, CurvesDriveChildTransformsAndRectangles) {
  EngineFixture f;
  SceneObject *rig = nullptr, *arm = nullptr, *hand = nullptr, *shield = nullptr;
  RectTransform* label = nullptr;
  AnimationController* c = nullptr;
  f.boot([&](Scene& s) {
    rig = &s.create("Rig");
    arm = &s.create("Arm", rig);
    hand = &s.create("Hand", arm);
    hand->transform().setLocalEulerAngles({0, 0, 30});
    shield = &s.create("Shield", rig);
    label = &s.create("Label", rig).add<RectTransform>();
    AnimClip clip;
    clip.length = 1;
    clip.loop = true;
    clip.curves = {
        {"", AnimProperty::PosX, {{0, 0}, {1, 10}}},
        // Over the top: past 90 the angles read back from the rotation would be (180 - x, 180,
        // 210), and writing x into those turns the hand the wrong way.
        {"Arm/Hand", AnimProperty::RotX, {{0, 0}, {1, 180}}},
        {"#1", AnimProperty::ScaleZ, {{0, 1}, {1, 3}}},
        {"#2", AnimProperty::AnchoredY, {{0, -50}, {1, 50}}, /*smooth=*/true},
        {"Arm/Missing", AnimProperty::PosY, {{0, 0}, {1, 5}}},  // skipped quietly
    };
    auto asset = std::make_shared<AnimatorAsset>();
    asset->states.push_back(state("Pose", std::make_shared<AnimClip>(clip)));
    asset->transitions = {{"", "Pose", {{"Again", Mode::Rising}}, false, /*allowSelf=*/true}};
    c = &rig->add<AnimationController>();
    c->asset = asset;
  });

  struct Sample {
    int frames;
    float t;
  };
  int done = 0;
  for (Sample k : {Sample{15, 0.25f}, Sample{30, 0.5f}, Sample{45, 0.75f}}) {
    SCOPED_TRACE(k.t);
    f.frames(k.frames - done);
    done = k.frames;
    EXPECT_NEAR(rig->transform().localPosition().x, 10 * k.t, 1e-3f);
    // The axes the clip leaves alone keep their angle.
    Quat want = quatFromEuler({180 * k.t, 0, 30});
    EXPECT_NEAR(std::abs(glm::dot(hand->transform().localRotation(), want)), 1, 1e-5f);
    EXPECT_EQ(shield->transform().localScale().x, 1);
    EXPECT_NEAR(shield->transform().localScale().z, 1 + 2 * k.t, 1e-3f);
    float smooth = k.t * k.t * (3 - 2 * k.t);  // flat at both keys
    EXPECT_NEAR(label->anchoredPosition().y, -50 + 100 * smooth, 1e-2f);
    EXPECT_EQ(arm->transform().localPosition().y, 0);
  }

  // A destroyed target is dropped, not written through; a new child under the same path is
  // found when the state is next entered.
  hand->destroy();
  f.frames(5);
  auto& newHand = f.scene().create("Hand", arm);
  f.frames(5);
  EXPECT_EQ(newHand.transform().localRotation(), Quat(1, 0, 0, 0));
  c->setBool("Again", true);
  f.frames(1);  // re-entered at 0, and bound again
  f.frames(30);
  EXPECT_NEAR(std::abs(glm::dot(newHand.transform().localRotation(), quatFromEuler({90, 0, 0}))), 1,
              1e-5f);
}

TEST(AnimationController, SampleCurrentLooksAtAnEarlierMomentOfTheClip) {
  // A loop of 2 s: 0 to 100 in the first second, back to 0 in the next. A once clip of 1 s: 0
  // to 100.
  struct Case {
    const char* what;
    bool loop;
    float speed;
    int frames;
    float secondsAgo, expected;
  };
  const Case cases[] = {
      {"earlier", true, 1, 30, 0.1f, 40},
      {"later (a press after the last pose)", true, 1, 30, -0.1f, 60},
      {"earlier at double speed", true, 2, 15, 0.1f, 30},
      {"before the state began: wraps", true, 1, 6, 0.3f, 20},
      {"before a once clip began: clamped", false, 1, 6, 0.3f, 0},
      {"beyond a once clip's end: clamped", false, 1, 54, -0.5f, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EngineFixture f;
    AnimationController* c = nullptr;
    RectTransform* needle = nullptr;
    f.boot([&](Scene& s) {
      SceneObject* bar;
      needle = &makeBar(s, bar, 0);
      AnimCurve x{"#0", AnimProperty::AnchoredX, {{0, 0}, {1, 100}, {2, 0}}};
      auto asset = std::make_shared<AnimatorAsset>();
      asset->states.push_back(state("Sweep", makeClip(k.loop ? 2 : 1, k.loop, {x})));
      c = &bar->add<AnimationController>();
      c->asset = asset;
      c->speed = k.speed;
    });
    f.frames(k.frames);
    EXPECT_NEAR(c->sampleCurrent("#0", AnimProperty::AnchoredX, k.secondsAgo), k.expected, 0.05f);
    // No curve for that property: the present value.
    needle->transform().setLocalPosition({0, 7, 0});
    EXPECT_NEAR(c->sampleCurrent("#0", AnimProperty::PosY, 0.1f), 7, 1e-4f);
    EXPECT_EQ(c->sampleCurrent("#5", AnimProperty::AnchoredX, 0.1f), 0);
  }
}
