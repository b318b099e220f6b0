// World-space collider shapes and their overlap tests.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics.h"

using namespace eng;

namespace {

WorldShape sphere(Vec3 c, float r) {
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = c;
  s.radius = r;
  return s;
}

WorldShape box(Vec3 c, Vec3 size, Vec3 eulerDegrees = {0, 0, 0}) {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = c;
  glm::mat3 m = glm::mat3_cast(quatFromEuler(eulerDegrees));
  for (int i = 0; i < 3; ++i) s.axes[i] = m[i];
  s.halfExtents = size * 0.5f;
  return s;
}

struct OverlapCase {
  const char* what;
  WorldShape a, b;
  bool overlap;
};

}  // namespace

TEST(Shapes, OverlapTable) {
  // Several cases have overlapping world bounds but separate shapes: the narrow test must not
  // be fooled by the boxes' bounds.
  const OverlapCase cases[] = {
      {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.01f, 0, 0}, 1), false},
      {"spheres touching", sphere({0, 0, 0}, 1), sphere({2, 0, 0}, 1), true},
      {"spheres nested", sphere({0, 0, 0}, 3), sphere({0.5f, 0, 0}, 0.1f), true},
      {"sphere on box face", sphere({1.4f, 0, 0}, 0.5f), box({0, 0, 0}, {2, 2, 2}), true},
      {"sphere off box corner", sphere({1.5f, 1.5f, 0}, 0.6f), box({0, 0, 0}, {2, 2, 2}), false},
      {"sphere inside box", sphere({0.2f, 0, 0}, 0.1f), box({0, 0, 0}, {2, 2, 2}), true},
      // A box turned 45 degrees about y reaches sqrt(2) along x at its edge, 1 on its faces.
      {"sphere near turned box's side", sphere({1.1f, 0, 1.1f}, 0.3f),
       box({0, 0, 0}, {2, 2, 2}, {0, 45, 0}), false},
      {"sphere at turned box's edge", sphere({1.6f, 0, 0}, 0.3f),
       box({0, 0, 0}, {2, 2, 2}, {0, 45, 0}), true},
      {"boxes apart on x", box({0, 0, 0}, {1, 1, 1}), box({1.1f, 0, 0}, {1, 1, 1}), false},
      {"boxes sharing a face", box({0, 0, 0}, {1, 1, 1}), box({1, 0, 0}, {1, 1, 1}), true},
      {"turned box's edge into a face", box({0, 0, 0}, {2, 2, 2}),
       box({2.3f, 0, 0}, {2, 2, 2}, {0, 45, 0}), true},
      {"turned box's edge short of a face", box({0, 0, 0}, {2, 2, 2}),
       box({2.5f, 0, 0}, {2, 2, 2}, {0, 45, 0}), false},
      // Two cubes with crossed ridges (one along z, one along y) facing each other across x:
      // no face axis separates them, only the cross product of the two ridges does.
      {"crossed ridges apart", box({0, 0, 0}, {2, 2, 2}, {0, 0, 45}),
       box({2 * std::sqrt(2.0f) + 0.05f, 0, 0}, {2, 2, 2}, {0, 45, 0}), false},
      {"crossed ridges meeting", box({0, 0, 0}, {2, 2, 2}, {0, 0, 45}),
       box({2 * std::sqrt(2.0f) - 0.05f, 0, 0}, {2, 2, 2}, {0, 45, 0}), true},
      {"bars tilted, bounds overlap", box({0, 0, 0}, {4, 0.2f, 0.2f}, {0, 0, 45}),
       box({0.9f, -0.9f, 0}, {4, 0.2f, 0.2f}, {0, 0, 45}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.what;
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap) << c.what << " (swapped)";
    if (c.overlap) {
      EXPECT_TRUE(c.a.bounds().intersects(c.b.bounds())) << c.what;
    }
  }
}

TEST(Shapes, ClosestPointAndBoundsOfTurnedBox) {
  WorldShape b = box({1, 0, 0}, {2, 2, 2}, {0, 45, 0});
  Bounds bb = b.bounds();
  float r = std::sqrt(2.0f);
  EXPECT_NEAR(bb.min.x, 1 - r, 1e-5f);
  EXPECT_NEAR(bb.max.z, r, 1e-5f);
  EXPECT_NEAR(bb.max.y, 1, 1e-5f);
  // Straight out along x from the centre the box's edge is the nearest point.
  Vec3 q = b.closestPoint({5, 0, 0});
  EXPECT_NEAR(q.x, 1 + r, 1e-5f);
  EXPECT_NEAR(q.z, 0, 1e-5f);
  EXPECT_TRUE(b.contains({1, 0.9f, 0}));
  EXPECT_FALSE(b.contains({1 + r - 0.01f, 0, 0.2f}));
  EXPECT_EQ(sphere({0, 0, 0}, 1).closestPoint({0, 3, 0}), Vec3(0, 1, 0));
}

TEST(Shapes, CollidersFollowTheWholeTransformChain) {
  Scene scene("T");
  SceneObject& root = scene.create("Root");
  root.transform().setLocalPosition({10, 0, 0});
  root.transform().setLocalEulerAngles({0, 90, 0});
  root.transform().setLocalScale({2, 2, 2});
  SceneObject& arm = scene.create("Arm", &root);
  arm.transform().setLocalPosition({0, 1, 1});
  arm.transform().setLocalEulerAngles({0, 0, 90});
  arm.transform().setLocalScale({1, 3, 1});
  SceneObject& hand = scene.create("Hand", &arm);
  auto& blade = hand.add<BoxCollider>();
  blade.size = {0.2f, 1, 0.2f};
  blade.center = {0, 0.5f, 0};
  auto& tip = hand.add<SphereCollider>();
  tip.radius = 0.1f;
  tip.center = {0, 1, 0};

  Mat4 m = hand.transform().localToWorld();
  WorldShape b = blade.worldShape();
  Vec3 expectCenter = Vec3(m * Vec4(0, 0.5f, 0, 1));
  EXPECT_NEAR(glm::distance(b.center, expectCenter), 0, 1e-4f);
  // The blade's long axis is the hand's y, in the world.
  Vec3 worldY = hand.transform().rotation() * Vec3(0, 1, 0);
  EXPECT_NEAR(std::fabs(glm::dot(b.axes[1], worldY)), 1, 1e-5f);
  EXPECT_NEAR(b.halfExtents.y, 0.5f * 2 * 3, 1e-5f);  // lossy scale y = 2 * 3
  EXPECT_NEAR(b.halfExtents.x, 0.1f * 2, 1e-5f);
  WorldShape t = tip.worldShape();
  EXPECT_NEAR(glm::distance(t.center, Vec3(m * Vec4(0, 1, 0, 1))), 0, 1e-4f);
  EXPECT_NEAR(t.radius, 0.1f * 6, 1e-5f);  // by the largest scale
  EXPECT_TRUE(blade.overlaps(tip));
}
