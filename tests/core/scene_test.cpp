// Scene objects, hierarchy, activation and searches.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// Writes each hook as "name.hook" into one shared log, so the order across several objects can be
// compared as a single list. The log is borrowed, not owned, and must outlive the objects.
struct Hooks : Behaviour {
  std::vector<std::string>* log;
  explicit Hooks(std::vector<std::string>* l) : log(l) {}
  void start() override { log->push_back(object().name() + ".start"); }
  void onEnable() override { log->push_back(object().name() + ".enable"); }
  void onDisable() override { log->push_back(object().name() + ".disable"); }
  void update() override { log->push_back(object().name() + ".update"); }
  void onDestroy() override { log->push_back(object().name() + ".destroy"); }
};
}  // namespace

TEST(Scene, FindByNameAndTagSeeActiveObjectsOnly) {
  EngineFixture f;
  f.boot([](Scene& s) {
    auto& a = s.create("A");
    a.setTag("enemyman");
    auto& b = s.create("B");
    b.setTag("enemyman");
    auto& parent = s.create("Parent");
    auto& child = s.create("Child", &parent);
    child.setTag("enemyman");
    b.setActive(false);
    parent.setActive(false);
  });
  Scene& s = f.scene();
  EXPECT_NE(s.find("A"), nullptr);
  EXPECT_EQ(s.find("B"), nullptr);
  EXPECT_EQ(s.find("Child"), nullptr);  // active itself, but under an inactive parent
  EXPECT_EQ(s.findAllWithTag("enemyman").size(), 1u);
  // Objects are held in creation order, so index 2 is Parent (A is 0, B is 1). It is reached by
  // index because find skips inactive objects. Waking it brings Child back to the searches without
  // touching Child itself, while B stays hidden.
  s.objects()[2]->setActive(true);
  EXPECT_NE(s.find("Child"), nullptr);
  EXPECT_EQ(s.findAllWithTag("enemyman").size(), 2u);
  EXPECT_EQ(s.findWithTag("enemyman")->name(), "A");
}

TEST(Scene, HooksRunInFrameOrderAndFollowActivation) {
  // The log outlives the engine, whose unloading still tells b of its destruction.
  std::vector<std::string> log;
  EngineFixture f;
  SceneObject* a = nullptr;
  f.boot([&](Scene& s) {
    a = &s.create("a");
    a->add<Hooks>(&log);
    auto& b = s.create("b");
    b.add<Hooks>(&log);
    // Switched off before the scene goes live, so b logs neither enable nor start in the checks
    // below.
    b.setActive(false);
  });
  // A scene's behaviours start as it goes live, before its first frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a.enable", "a.start"}));
  f.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.enable", "a.start", "a.update"}));
  log.clear();
  // Disabling logs at once, and the frame that follows adds no update. Looking the object up by
  // name must not log anything either.
  a->setActive(false);
  f.frames(1);
  f.scene().find("a");
  EXPECT_EQ(log, (std::vector<std::string>{"a.disable"}));
  log.clear();
  // The object is already inactive here, so its destruction logs only destroy and no second
  // disable.
  a->destroy();
  EXPECT_FALSE(log.size());  // destruction waits for the end of the frame
  f.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.destroy"}));
}

TEST(Transform, WorldPlacementThroughParentsAndReparenting) {
  EngineFixture f;
  f.boot([](Scene& s) { s.create("x"); });
  Scene& s = f.scene();
  auto& parent = s.create("P");
  auto& child = s.create("C", &parent);
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  child.transform().setLocalPosition({0, 0, 1});
  // Yaw +90 turns +z toward +x; scale 2 doubles the offset.
  Vec3 p = child.transform().position();
  // The local offset (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0), and the parent's x of 10
  // makes 12.
  EXPECT_NEAR(p.x, 12, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  EXPECT_EQ(&child.transform().root(), &parent.transform());

  // With true the world placement is kept, so the child takes over the parent's scale of 2 as its
  // own local scale.
  child.transform().setParent(nullptr, true);
  EXPECT_NEAR(child.transform().position().x, 12, 1e-4);
  EXPECT_NEAR(child.transform().localScale().x, 2, 1e-4);
  EXPECT_EQ(parent.childCount(), 0);

  // With false the local numbers stay as they are and the world placement moves instead: local x
  // 12 now lies along the parent's turned and scaled axis.
  child.transform().setParent(&parent.transform(), false);
  EXPECT_NEAR(child.transform().localPosition().x, 12, 1e-4);  // local values kept
  EXPECT_EQ(&parent.child(0), &child);
}

TEST(Transform, EulerRoundTrip) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(3.326f, 290, 0), Vec3(0, 45, 180), Vec3(30, 120, 15)}) {
    Quat q = quatFromEuler(e);
    Quat back = quatFromEuler(eulerFromQuat(q));
    // Compares rotations, not angles, since different Euler triples can describe the same turn.
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Random, RangeExcludesUpperBoundAndSeedReplays) {
  Random a(7), b(7);
  std::vector<int> counts(3);
  for (int i = 0; i < 3000; ++i) {
    int v = a.rangeInt(0, 3);
    ASSERT_EQ(v, b.rangeInt(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++counts[v];
  }
  // An even split of 3000 draws is 1000 each. The bound of 850 leaves room for chance but catches
  // a value that is clearly favoured.
  for (int c : counts) EXPECT_GT(c, 850);
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.rangeInt(5, 5), 5);
}
