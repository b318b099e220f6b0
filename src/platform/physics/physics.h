#pragma once
// Colliders, trigger contacts and rigid bodies.
//
// Colliders follow their object's world transform, whatever moves it (game code, animation of a
// parent bone, a rigid body). Each physics step finds the pairs that began to overlap since the
// last step, where at least one of the two is a trigger and both are enabled on active objects,
// and tells onTriggerEnter to the behaviours of both objects. Rigid bodies fall under gravity
// onto the ground plane y = 0 and take forces; kinematic ones only follow their transform.
#include <cstdint>
#include <typeindex>
#include <vector>

#include "platform/core/core.h"

namespace eng {

// ---- Shapes --------------------------------------------------------------------------------

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0, 0, 0}, max{0, 0, 0};
  bool intersects(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
};

// A collider's shape placed in the world: a sphere, or a box oriented by `axes`.
struct WorldShape {
  enum class Kind : uint8_t { Sphere, Box };
  Kind kind = Kind::Sphere;
  Vec3 center{0, 0, 0};
  // Box: unit axes of the box's local x, y and z in the world, and its half sizes along them.
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 halfExtents{0, 0, 0};
  // Sphere.
  float radius = 0;

  Bounds bounds() const;
  // The point of the shape (surface or inside) nearest to p; p itself when inside.
  Vec3 closestPoint(Vec3 p) const;
  bool contains(Vec3 p) const;
  // Touching counts as overlapping.
  bool overlaps(const WorldShape& other) const;
};

// ---- Colliders -----------------------------------------------------------------------------

class Collider : public Component {
 public:
  // A trigger reports contacts; two plain colliders never do.
  bool isTrigger = false;
  // Offset of the shape's centre in the object's local space.
  Vec3 center{0, 0, 0};

  std::type_index registryType() const override { return typeid(Collider); }

  // The shape at the object's current world pose, read through the whole transform chain.
  virtual WorldShape worldShape() const = 0;
  Bounds worldBounds() const { return worldShape().bounds(); }
  Vec3 closestPoint(Vec3 worldPoint) const { return worldShape().closestPoint(worldPoint); }
  bool overlaps(const Collider& other) const { return worldShape().overlaps(other.worldShape()); }

 protected:
  void onActiveChanged(bool nowActive) override;

 private:
  friend class PhysicsSystem;
  // Handed out by the physics step in registration order; 0 until it first sees the collider.
  uint32_t serial_ = 0;
  // Counts deactivations, so that a pair that was switched off and on again between two steps
  // enters again.
  uint32_t activation_ = 0;
};

// Scaled by the largest component of the object's lossy scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  WorldShape worldShape() const override;
};

// Oriented by the object's world rotation and sized by its lossy scale.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  WorldShape worldShape() const override;
};

// ---- Rigid bodies --------------------------------------------------------------------------

class RigidBody : public Component {
 public:
  float mass = 1;
  // Moved only by its transform (for instance by a parent); forces on it are dropped.
  bool isKinematic = false;
  bool useGravity = true;
  // World units per second, and radians per second about a world axis.
  Vec3 velocity{0, 0, 0};
  Vec3 angularVelocity{0, 0, 0};
  // Share of speed lost per second (air), of spin lost per second.
  float drag = 0;
  float angularDrag = 0.05f;
  // Share of the downward speed kept when hitting the ground, and the ground's friction
  // coefficient.
  float bounciness = 0.2f;
  float friction = 0.6f;

  std::type_index registryType() const override { return typeid(RigidBody); }

  // Forces act during the next physics step only: velocity += force / mass * dt. A force off
  // the body's centre (its object's world position) also spins it.
  void addForce(Vec3 force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint);

  // Whether the body rested on the ground during the last step.
  bool grounded() const { return grounded_; }

 private:
  friend class PhysicsSystem;
  Vec3 force_{0, 0, 0}, torque_{0, 0, 0};
  bool grounded_ = false;
};

// ---- The step ------------------------------------------------------------------------------

class PhysicsSystem {
 public:
  Vec3 gravity{0, -9.81f, 0};
  // Particle systems are stepped here too; a headless run switches them off, since particles
  // never affect the game.
  bool simulateParticles = true;

  // Frame step 8: moves rigid bodies by dt, then reports new trigger overlaps.
  void step(Scene& scene, float dt);

  // Pairs overlapping at the end of the last step (for tests and diagnostics).
  size_t overlappingPairs() const { return pairs_.size(); }

 private:
  struct Proxy {
    Collider* collider;
    WorldShape shape;
    Bounds bounds;
  };
  // Pairs are keyed by the serials of their colliders, never by address, so a pair left over
  // from a collider that has since died can never be mistaken for a new one. The collider
  // pointers are valid only during the step that found the pair.
  struct Pair {
    uint64_t key;  // lower serial in the high half
    uint32_t activationA, activationB;
    Collider* a;
    Collider* b;
  };

  void integrate(Scene& scene, float dt);
  void integrateBody(RigidBody& body, float dt);
  void detectTriggers(Scene& scene);

  uint32_t nextSerial_ = 1;
  std::vector<Proxy> proxies_;
  std::vector<std::pair<float, uint32_t>> sweep_;
  std::vector<Pair> pairs_, current_, entries_;
};

}  // namespace eng
