// The dressing behaviours on small scenes of their own, stepped by the real loop.
#include <gtest/gtest.h>

#include "dressing/dressing.h"
#include "engine_fixture.h"
#include "platform/physics/physics.h"
#include "platform/world/world.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
// Children are created in order and numbered from 0, so child(c) is the one whose name ends in c.
SceneObject& withChildren(Scene& s, const std::string& name, int n) {
  SceneObject& o = s.create(name);
  for (int i = 0; i < n; ++i) s.create(name + std::to_string(i), &o);
  return o;
}
int activeChildren(SceneObject& o) {
  int n = 0;
  // Counts each child's own flag, whatever the state of the parent.
  for (Transform* t : o.transform().children()) n += t->object().activeSelf();
  return n;
}
}  // namespace

TEST(RandomCharacterDesign, OneChildEachEnableEquallyLikelyAndNothingWhenOff) {
  EngineFixture f(3);
  SceneObject *on = nullptr, *off = nullptr, *empty = nullptr;
  f.boot([&](Scene& s) {
    on = &withChildren(s, "Looks", 3);
    on->add<RandomCharacterDesign>().DesignRandom = true;
    off = &withChildren(s, "Fixed", 3);
    off->add<RandomCharacterDesign>();
    // Has the random choice on but no child to choose from. Nothing is asserted about it; getting
    // through boot is the check.
    empty = &s.create("NoLooks");
    empty->add<RandomCharacterDesign>().DesignRandom = true;
  });
  EXPECT_EQ(activeChildren(*off), 3);
  std::vector<int> seen(3);
  for (int i = 0; i < 600; ++i) {
    // The choice is made on enabling, so switching off and on again draws anew. One active child
    // each time also shows that the previous choice was hidden.
    on->setActive(false);
    on->setActive(true);
    ASSERT_EQ(activeChildren(*on), 1);
    for (int c = 0; c < 3; ++c) seen[static_cast<size_t>(c)] += on->child(c).activeSelf();
  }
  // An even split of 600 draws is 200 each, and 150 leaves room for chance.
  for (int c : seen) EXPECT_GT(c, 150);
}

TEST(RandomEnableRender, FlipBookShowsOneChildAtATimeThenNothingAndFollowsGameTime) {
  for (float scale : {1.0f, 0.5f}) {
    EngineFixture f;
    SceneObject* book = nullptr;
    f.boot([&](Scene& s) {
      book = &withChildren(s, "Book", 3);
      book->add<RandomEnableRender>();
    });
    f.clock().setTimeScale(scale);
    std::vector<int> shown;  // the visible child at each 0.1 s of game time
    for (int step = 1; step <= 5; ++step) {
      // The loop is stepped in real time, so at scale 0.5 it takes 0.2 s to pass 0.1 s of game
      // time. Both scales must give the same sequence.
      f.seconds(0.1 / scale);
      int visible = -1;
      for (int c = 0; c < 3; ++c)
        if (book->child(c).activeSelf()) {
          EXPECT_EQ(visible, -1) << "two children at once";
          visible = c;
        }
      shown.push_back(visible);
    }
    // After the last child the book stays blank and does not begin again.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, -1, -1})) << "time scale " << scale;
  }
}

TEST(RandomEnableRender, EnablingAgainRestartsWithoutASecondTicker) {
  EngineFixture f;
  SceneObject* book = nullptr;
  f.boot([&](Scene& s) {
    book = &withChildren(s, "Book", 4);
    book->add<RandomEnableRender>();
  });
  // Stops halfway between two ticks. A ticker left over from the first run would fire at 0.2 s,
  // between the restart at 0.15 s and the check at 0.25 s, and move the book on too early.
  f.seconds(0.15);
  book->setActive(false);
  book->setActive(true);
  f.seconds(0.1);
  EXPECT_TRUE(book->child(0).activeSelf());
  EXPECT_EQ(activeChildren(*book), 1);
}

TEST(ParentNull, DetachesKeepingWorldPlacementAndThrowsForward) {
  EngineFixture f;
  SceneObject *piece = nullptr, *loose = nullptr;
  f.boot([&](Scene& s) {
    SceneObject& holder = s.create("Holder");
    holder.transform().setPosition({0, 5, 0});
    piece = &s.create("Piece", &holder);
    piece->transform().setLocalPosition({1, 0, 0});
    piece->add<RigidBody>().isKinematic = true;
    // Switched off before Parent_null is added, so that its work happens when the test enables the
    // object and not during setup.
    piece->setActive(false);
    piece->add<Parent_null>();
    // Has no parent to leave, yet must still be released and pushed like the other.
    loose = &s.create("Loose");
    loose->transform().setPosition({0, 5, 0});
    loose->add<RigidBody>().isKinematic = true;
    loose->setActive(false);
    loose->add<Parent_null>();
  });
  piece->setActive(true);
  loose->setActive(true);
  EXPECT_EQ(piece->transform().parent(), nullptr);
  EXPECT_NEAR(piece->transform().position().x, 1, 1e-5);
  // The holder at (0, 5, 0) plus the local offset (1, 0, 0) gives (1, 5, 0), which must survive
  // the detaching.
  EXPECT_NEAR(piece->transform().position().y, 5, 1e-5);
  f.frames(10);
  for (SceneObject* o : {piece, loose}) {
    EXPECT_FALSE(o->get<RigidBody>()->isKinematic);
    // Neither object is rotated, so forward is +z.
    EXPECT_GT(o->get<RigidBody>()->velocity.z, 0.5f) << o->name();  // pushed along its forward axis
  }
}

TEST(SetResolution, WidthSevenTwentyHeightFromAspect) {
  struct Case {
    // The height follows from 720 * h / w: 720 * 1600 / 900 = 1280 and 720 * 800 / 600 = 960.
    int w, h, wantHeight;
  } cases[] = {{900, 1600, 1280}, {600, 800, 960}};
  for (const Case& c : cases) {
    EngineFixture f;
    // The starting size is set before boot, since the behaviour works from it as the scene comes
    // up.
    f.engine.runtime.screen.width = c.w;
    f.engine.runtime.screen.height = c.h;
    f.boot([](Scene& s) {
      SceneObject& cam = s.create("Cam");
      cam.setTag("MainCamera");
      cam.add<Camera>();
      cam.add<SetResolution>();
    });
    EXPECT_EQ(f.engine.runtime.screen.width, 720);
    EXPECT_EQ(f.engine.runtime.screen.height, c.wantHeight);
    EXPECT_TRUE(f.engine.runtime.screen.fullScreen);
  }
}
