#pragma once
// Colliders, trigger contacts and rigid bodies.
//
// Colliders follow their object's world transform, whatever moves it (game code, animation of a
// parent bone, a rigid body). Each physics step finds the pairs that began to overlap since the
// last step, where at least one of the two is a trigger and both are enabled on active objects,
// and tells onTriggerEnter to the enabled behaviours on each collider's own object, each told
// the other's collider. Entries come in registration order (of the pair's earlier collider,
// then of the later one). A pair that separates, or one of whose colliders is switched off,
// enters again when it overlaps anew; two colliders on one object are never a pair.
//
// Rigid bodies fall under gravity onto the ground plane y = 0 and take forces; kinematic ones
// only follow their transform.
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
  WorldShape worldShape() const {
    WorldShape s;
    placeShape(s);
    return s;
  }
  Bounds worldBounds() const { return worldShape().bounds(); }
  Vec3 closestPoint(Vec3 worldPoint) const { return worldShape().closestPoint(worldPoint); }
  bool overlaps(const Collider& other) const { return worldShape().overlaps(other.worldShape()); }

 protected:
  // Fills in the world shape.
  virtual void placeShape(WorldShape& out) const = 0;
  // The shape's own size settings (radius, box size), so that a change to them is seen.
  virtual Vec3 dimensions() const = 0;
  void onActiveChanged(bool nowActive) override;

 private:
  friend class PhysicsSystem;
  // Places the shape for this step into cached_ and cachedBounds_, reusing the last step's
  // while no transform of the chain (and no setting) has changed: most colliders of a level
  // stand still, and comparing a chain's local values costs far less than composing them.
  // Returns whether the shape changed.
  bool refreshShape();
  struct Link {
    const Transform* node;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  static constexpr int kCachedDepth = 8;  // deeper chains are recomposed every step
  Link links_[kCachedDepth];
  int linkCount_ = 0;
  Vec3 cachedCenter_{0, 0, 0}, cachedDimensions_{0, 0, 0};
  bool cachedTrigger_ = false;
  WorldShape cached_;
  Bounds cachedBounds_;
  // The last step that saw the collider on.
  uint64_t seenStep_ = 0;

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

 protected:
  void placeShape(WorldShape& out) const override;
  Vec3 dimensions() const override { return Vec3(radius); }
};

// Oriented by the object's world rotation and sized by its lossy scale.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

 protected:
  void placeShape(WorldShape& out) const override;
  Vec3 dimensions() const override { return size; }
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
  // Lying still where the last step left it: the pose it was left in.
  bool resting_ = false;
  Vec3 restPosition_{0, 0, 0};
  Quat restRotation_{1, 0, 0, 0};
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
  // A collider taking part in this step; `still` when it was on at the last step too and its
  // shape has not changed since, so that a pair of two still colliders keeps its last result.
  struct Proxy {
    Collider* collider;
    bool still;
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

  bool overlappedLastStep(uint64_t key) const;

  uint32_t nextSerial_ = 1;
  uint64_t steps_ = 0;
  std::vector<Proxy> proxies_;
  // (lowest bound on the sweep axis, proxy index), sorted; and the serials of the proxies it
  // was built for.
  std::vector<std::pair<float, uint32_t>> sweep_;
  std::vector<uint32_t> sweepSerials_;
  std::vector<Pair> pairs_, current_, entries_;
};

}  // namespace eng
