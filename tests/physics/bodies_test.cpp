// Rigid bodies: forces, gravity, the ground and the kinematic switch, through the frame loop.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/physics/physics.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

constexpr float kDt = 1.0f / 60;

// Cuts its object loose and throws it along its forward axis, like a prop knocked off a shelf.
struct Throw : Behaviour {
  float force = 200;
  void onEnable() override {
    auto* body = object().get<RigidBody>();
    body->isKinematic = false;
    transform().setParent(nullptr, true);
    body->addForceAtPosition(transform().forward() * force, transform().position());
  }
};

}  // namespace

TEST(Bodies, AThrownBodyFallsAndComesToRestOnTheGround) {
  EngineFixture f;
  SceneObject* prop = nullptr;
  f.boot([&](Scene& s) {
    SceneObject& shelf = s.create("Shelf");
    shelf.transform().setPosition({0, 3, 0});
    shelf.transform().setEulerAngles({0, 90, 0});  // forward is +x
    prop = &s.create("Prop", &shelf);
    prop->transform().setLocalPosition({0, 1, 0});
    auto& body = prop->add<RigidBody>();
    body.isKinematic = true;
    prop->add<SphereCollider>().radius = 0.25f;
    prop->add<Throw>();
  });
  RigidBody& body = *prop->get<RigidBody>();
  EXPECT_EQ(prop->transform().parent(), nullptr);
  f.frames(1);
  // A force over one step, not an impulse: 200 N on 1 kg for 1/60 s.
  EXPECT_NEAR(body.velocity.x, 200 * kDt, 1e-4f);
  EXPECT_NEAR(body.velocity.y, -9.81f * kDt, 1e-4f);
  f.frames(1);
  EXPECT_NEAR(body.velocity.x, 200 * kDt, 1e-4f);  // no force left over

  f.seconds(6);
  Vec3 p = prop->transform().position();
  EXPECT_NEAR(p.y, 0.25f, 1e-3f);  // resting on its collider's lowest point
  EXPECT_GT(p.x, 2.0f);            // carried along before friction stopped it
  EXPECT_TRUE(body.grounded());
  EXPECT_NEAR(glm::length(body.velocity), 0, 1e-3f);
  Vec3 before = prop->transform().position();
  f.seconds(1);
  EXPECT_NEAR(glm::distance(prop->transform().position(), before), 0, 1e-5f);  // no creep
}

TEST(Bodies, AnOffCentreForceSpinsTheBody) {
  EngineFixture f;
  SceneObject* o = nullptr;
  f.boot([&](Scene& s) {
    o = &s.create("Crate");
    o->transform().setPosition({0, 5, 0});
    auto& body = o->add<RigidBody>();
    body.mass = 2;
    body.useGravity = false;
    body.angularDrag = 0;
    o->add<BoxCollider>();
  });
  RigidBody& body = *o->get<RigidBody>();
  body.addForceAtPosition({0, 0, 12}, {1, 5, 0});
  f.frames(1);
  EXPECT_NEAR(body.velocity.z, 12 / 2.0f * kDt, 1e-5f);
  // Torque (1, 0, 0) x (0, 0, 12) turns it about -y.
  EXPECT_LT(body.angularVelocity.y, 0);
  EXPECT_NEAR(body.angularVelocity.x, 0, 1e-6f);
  Vec3 spin = body.angularVelocity;
  f.frames(30);
  EXPECT_NEAR(glm::distance(body.angularVelocity, spin), 0, 1e-6f);
  EXPECT_NEAR(glm::angle(o->transform().rotation()), glm::length(spin) * 31 * kDt, 1e-3f);
  EXPECT_NEAR(o->transform().position().z, 12 / 2.0f * kDt * 31 * kDt, 1e-4f);
}

TEST(Bodies, KinematicBodiesFollowTheirParentAndIgnoreForces) {
  EngineFixture f;
  SceneObject *boss = nullptr, *shield = nullptr;
  f.boot([&](Scene& s) {
    boss = &s.create("Boss");
    boss->transform().setPosition({0, 2, 10});
    shield = &s.create("Shield", boss);
    shield->transform().setLocalPosition({0.5f, 0, 0});
    shield->add<RigidBody>().isKinematic = true;
    shield->add<SphereCollider>().radius = 0.5f;
  });
  RigidBody& body = *shield->get<RigidBody>();
  body.addForce({0, 1000, 0});
  f.frames(10);
  boss->transform().setPosition({0, 2, 12});
  f.frames(1);
  EXPECT_EQ(shield->transform().position(), Vec3(0.5f, 2, 12));
  EXPECT_EQ(body.velocity, Vec3(0));

  // Knocked off: detached and made dynamic, a push along +x, then it falls.
  shield->transform().setParent(nullptr, true);
  body.isKinematic = false;
  body.mass = 2;
  body.addForceAtPosition({500, 0, 0}, shield->transform().position());
  f.frames(1);
  EXPECT_NEAR(body.velocity.x, 500 / 2.0f * kDt, 1e-4f);
  EXPECT_NEAR(glm::length(body.angularVelocity), 0, 1e-6f);  // pushed at its centre
  f.seconds(4);
  EXPECT_NEAR(shield->transform().position().y, 0.5f, 1e-3f);
  EXPECT_GT(shield->transform().position().x, 2.0f);
}
