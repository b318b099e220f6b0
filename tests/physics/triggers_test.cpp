// Trigger entries through the real frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics/physics.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

using Calls = std::vector<std::string>;

struct Recorder : Behaviour {
  Calls* calls;
  std::function<void(Collider&)> react;
  explicit Recorder(Calls* l) : calls(l) {}
  void onTriggerEnter(Collider& other) override {
    calls->push_back(object().name() + "<-" + other.object().name());
    if (react) react(other);
  }
};

SceneObject& ball(Scene& s, const std::string& name, Vec3 at, Calls* calls, bool trigger = false) {
  SceneObject& o = s.create(name);
  o.transform().setPosition(at);
  o.add<SphereCollider>().isTrigger = trigger;
  if (calls) o.add<Recorder>(calls);
  return o;
}

SceneObject& zone(Scene& s, const std::string& name, Vec3 at, Calls* calls) {
  SceneObject& o = s.create(name);
  o.transform().setPosition(at);
  auto& c = o.add<BoxCollider>();
  c.size = {2, 2, 2};
  c.isTrigger = true;
  if (calls) o.add<Recorder>(calls);
  return o;
}

const Vec3 kFar{0, 0, 50};

}  // namespace

TEST(Triggers, EntryOnceWhileOverlappingAgainAfterSeparating) {
  EngineFixture f;
  Calls calls;
  SceneObject* mover = nullptr;
  f.boot([&](Scene& s) {
    zone(s, "Zone", {0, 0, 0}, &calls);
    mover = &ball(s, "Ball", kFar, &calls);
  });
  f.frames(3);
  EXPECT_TRUE(calls.empty());

  mover->transform().setPosition({1.3f, 0, 0});  // the ball's edge just inside the box's face
  f.frames(1);
  EXPECT_EQ(calls, (Calls{"Zone<-Ball", "Ball<-Zone"}));
  f.frames(10);
  EXPECT_EQ(calls.size(), 2u);

  mover->transform().setPosition({1.6f, 0, 0});  // just apart
  f.frames(1);
  mover->transform().setPosition({0, 0, 0});
  f.frames(1);
  EXPECT_EQ(calls, (Calls{"Zone<-Ball", "Ball<-Zone", "Zone<-Ball", "Ball<-Zone"}));
}

TEST(Triggers, PairsOverlappingFromTheStartEnterAtTheFirstStep) {
  EngineFixture f;
  Calls calls;
  f.boot([&](Scene& s) {
    zone(s, "AttackPos", {0, 1, 0}, &calls);
    zone(s, "EnemyTrigger", {0, 1, 1.5f}, &calls);
  });
  f.frames(2);
  EXPECT_EQ(calls, (Calls{"AttackPos<-EnemyTrigger", "EnemyTrigger<-AttackPos"}));
}

TEST(Triggers, NoEntryUnlessBothAreOnAndOneIsATrigger) {
  struct Case {
    const char* what;
    bool trigger = true;
    std::function<void(SceneObject&zone, SceneObject&ball)> switchOff, switchOn;
  };
  const Case cases[] = {
      {"two plain colliders", false, nullptr, nullptr},
      {"trigger disabled", true,
       [](SceneObject& z, SceneObject&) { z.get<Collider>()->setEnabled(false); },
       [](SceneObject& z, SceneObject&) { z.get<Collider>()->setEnabled(true); }},
      {"other collider disabled", true,
       [](SceneObject&, SceneObject& b) { b.get<Collider>()->setEnabled(false); },
       [](SceneObject&, SceneObject& b) { b.get<Collider>()->setEnabled(true); }},
      {"object inactive", true, [](SceneObject& z, SceneObject&) { z.setActive(false); },
       [](SceneObject& z, SceneObject&) { z.setActive(true); }},
      {"parent inactive", true, [](SceneObject&, SceneObject& b) { b.parent()->setActive(false); },
       [](SceneObject&, SceneObject& b) { b.parent()->setActive(true); }},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    Calls calls;
    SceneObject *z = nullptr, *b = nullptr;
    f.boot([&](Scene& s) {
      z = &s.create("Zone");
      auto& box = z->add<BoxCollider>();
      box.size = {2, 2, 2};
      box.isTrigger = c.trigger;
      z->add<Recorder>(&calls);
      SceneObject& holder = s.create("Holder");
      b = &ball(s, "Ball", kFar, &calls);
      b->transform().setParent(&holder.transform());
    });
    if (c.switchOff) c.switchOff(*z, *b);
    b->transform().setPosition({0.5f, 0, 0});
    f.frames(3);
    EXPECT_TRUE(calls.empty()) << c.what;
    if (!c.switchOn) continue;
    c.switchOn(*z, *b);
    f.frames(2);
    EXPECT_EQ(calls, (Calls{"Zone<-Ball", "Ball<-Zone"})) << c.what << ", switched on again";
  }
}

TEST(Triggers, SwitchedOffAndOnBetweenStepsEntersAgain) {
  EngineFixture f;
  Calls calls;
  SceneObject* z = nullptr;
  f.boot([&](Scene& s) {
    z = &zone(s, "Zone", {0, 0, 0}, &calls);
    ball(s, "Ball", {0, 0, 0}, nullptr);
  });
  f.frames(2);
  ASSERT_EQ(calls.size(), 1u);
  z->get<Collider>()->setEnabled(false);
  z->get<Collider>()->setEnabled(true);
  f.frames(1);
  z->setActive(false);
  z->setActive(true);
  f.frames(1);
  EXPECT_EQ(calls, (Calls{"Zone<-Ball", "Zone<-Ball", "Zone<-Ball"}));
}

TEST(Triggers, EntriesComeInRegistrationOrder) {
  // Created in one order, placed along x in the reverse one, so that the sweep order differs
  // from the order of the calls.
  EngineFixture f;
  Calls calls;
  f.boot([&](Scene& s) {
    ball(s, "A", {0.6f, 0, 0}, &calls, true);
    ball(s, "B", {0.3f, 0, 0}, &calls, true);
    ball(s, "C", {0, 0, 0}, &calls, true);
  });
  f.frames(1);
  EXPECT_EQ(calls, (Calls{"A<-B", "B<-A", "A<-C", "C<-A", "B<-C", "C<-B"}));
}

TEST(Triggers, AHookSwitchingOffALaterColliderDropsItsEntries) {
  EngineFixture f;
  Calls calls;
  SceneObject* c = nullptr;
  f.boot([&](Scene& s) {
    SceneObject& a = ball(s, "A", {0, 0, 0}, &calls, true);
    ball(s, "B", {0.2f, 0, 0}, &calls);
    c = &ball(s, "C", {0.4f, 0, 0}, &calls);
    // The jump pad's way: the first contact switches a collider off.
    a.get<Recorder>()->react = [&](Collider&) { c->get<Collider>()->setEnabled(false); };
  });
  f.frames(2);
  EXPECT_EQ(calls, (Calls{"A<-B", "B<-A"}));
}

TEST(Triggers, DestroyedCollidersLeaveNoPairBehind) {
  EngineFixture f;
  Calls calls;
  SceneObject* first = nullptr;
  f.boot([&](Scene& s) {
    zone(s, "Zone", {0, 0, 0}, &calls);
    first = &ball(s, "First", {0, 0, 0}, nullptr);
  });
  f.frames(1);
  first->destroy();
  f.frames(1);
  EXPECT_EQ(f.engine.physics.overlappingPairs(), 0u);
  // Its successor in the same place (possibly at the same address) is a new contact.
  ball(f.scene(), "Second", {0, 0, 0}, nullptr);
  f.frames(1);
  EXPECT_EQ(calls, (Calls{"Zone<-First", "Zone<-Second"}));
}

TEST(Triggers, AColliderOnASwingingArmHitsAtMidSwing) {
  // An arm turning about z at its shoulder carries a blade down and forward through an enemy's
  // trigger; the blade's world pose comes from the chain, moved by the parent only.
  struct Swing : Behaviour {
    float degrees = 0;
    void update() override {
      degrees += 10;
      transform().setLocalEulerAngles({0, 0, -degrees});
    }
  };
  EngineFixture f;
  Calls calls;
  Swing* swing = nullptr;
  f.boot([&](Scene& s) {
    SceneObject& player = s.create("Player");
    player.transform().setLocalScale({1.5f, 1.5f, 1.5f});
    SceneObject& shoulder = s.create("Shoulder", &player);
    shoulder.transform().setLocalPosition({0, 1.2f, 0});
    swing = &shoulder.add<Swing>();
    SceneObject& blade = s.create("Weapon", &shoulder);
    blade.transform().setLocalPosition({0, 0.6f, 0});  // pointing up at rest
    auto& box = blade.add<BoxCollider>();
    box.size = {0.1f, 1.2f, 0.1f};
    box.isTrigger = true;
    // The enemy stands in front (+x), level with the shoulder: reached only when the arm has
    // turned close to 90 degrees.
    SceneObject& enemy = zone(s, "Enemy", {2.2f, 1.8f, 0}, &calls);
    enemy.transform().setLocalScale({0.5f, 0.5f, 0.5f});
  });
  int frames = 0;
  while (calls.empty() && frames < 30) {
    f.frames(1);
    ++frames;
  }
  ASSERT_FALSE(calls.empty());
  // The blade's far end lies 1.5 * 1.2 = 1.8 from the shoulder: it first reaches the enemy's
  // box (x from 1.7, y up to 2.3) past 70 degrees of swing.
  EXPECT_GE(swing->degrees, 70);
  EXPECT_LE(swing->degrees, 90);
  EXPECT_EQ(calls, (Calls{"Enemy<-Weapon"}));
}

TEST(Triggers, ChangesWithoutMovementAreSeen) {
  // Standing colliders keep their last shape and result until something in their transform
  // chain or their own settings changes; each kind of change must still be noticed.
  EngineFixture f;
  Calls calls;
  SceneObject *group = nullptr, *ballObject = nullptr;
  f.boot([&](Scene& s) {
    zone(s, "Zone", {0, 0, 0}, &calls);
    group = &s.create("Group");
    SceneObject& mid = s.create("Mid", group);
    ballObject = &ball(s, "Ball", {2, 0, 0}, nullptr);
    ballObject->transform().setParent(&mid.transform());
  });
  auto& sphere = *ballObject->get<SphereCollider>();
  f.frames(2);
  sphere.radius = 1.2f;  // reaches the box's face at x = 1
  f.frames(1);
  EXPECT_EQ(calls.size(), 1u);
  sphere.radius = 0.5f;
  f.frames(1);
  sphere.center = {-0.8f, 0, 0};
  f.frames(1);
  EXPECT_EQ(calls.size(), 2u);
  sphere.center = {0, 0, 0};
  f.frames(1);
  group->transform().setLocalPosition({-1, 0, 0});  // two levels up
  f.frames(1);
  EXPECT_EQ(calls.size(), 3u);

  // A plain pair already overlapping enters when one of them becomes a trigger.
  auto& box = *f.scene().find("Zone")->get<BoxCollider>();
  box.isTrigger = false;
  f.frames(2);
  box.isTrigger = true;
  f.frames(1);
  EXPECT_EQ(calls.size(), 4u);
}
