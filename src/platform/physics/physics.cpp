#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/world/world.h"

namespace eng {

namespace {

// World pose of a local point, with the world rotation and lossy scale, in one walk up the
// chain (the same composition as Transform::localToWorld).
struct ChainPose {
  Vec3 point;
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

ChainPose chainPose(const Transform& t, Vec3 localPoint) {
  ChainPose p{localPoint};
  for (const Transform* n = &t; n; n = n->parent()) {
    Quat r = n->localRotation();
    Vec3 s = n->localScale();
    p.point = n->localPosition() + r * (s * p.point);
    p.rotation = r * p.rotation;
    p.scale *= s;
  }
  return p;
}

// Box against box by the separating axis test: the 3 + 3 face axes and the 9 edge cross
// products. The epsilon keeps near-parallel edges from producing a false separating axis.
bool boxesOverlap(const WorldShape& a, const WorldShape& b) {
  constexpr float kEps = 1e-5f;
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;
  Vec3 d = b.center - a.center;
  float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  // Most lasting overlaps (a weapon inside its own fighter's trigger) hold one box's centre in
  // the other: a quick accept before the full test.
  if (std::fabs(t[0]) <= ea[0] && std::fabs(t[1]) <= ea[1] && std::fabs(t[2]) <= ea[2]) return true;
  if (std::fabs(glm::dot(d, b.axes[0])) <= eb[0] && std::fabs(glm::dot(d, b.axes[1])) <= eb[1] &&
      std::fabs(glm::dot(d, b.axes[2])) <= eb[2])
    return true;

  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEps;
    }
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + eb[j]) return false;
  }
  // Axis a_i x b_j.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

template <class F>
void forEachCollider(const SceneObject& o, F&& f) {
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) f(*col);
}

float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Moment of inertia of the body taken as one scalar, from its own colliders' sizes.
float inertia(const RigidBody& body) {
  float mass = std::max(body.mass, 1e-6f);
  float best = 0;
  forEachCollider(body.object(), [&](const Collider& c) {
    WorldShape s = c.worldShape();
    float i = s.kind == WorldShape::Kind::Sphere
                  ? 0.4f * mass * s.radius * s.radius
                  : 2.0f / 9.0f * mass * glm::dot(s.halfExtents, s.halfExtents);
    best = std::max(best, i);
  });
  return best > 0 ? best : 0.1f * mass;  // a solid ball of radius 0.5
}

void tellEntry(Collider& self, Collider& other) {
  SceneObject& o = self.object();
  // A hook may add components; those hear from the next entry on.
  size_t n = o.components().size();
  for (size_t i = 0; i < n && i < o.components().size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(o.components()[i].get()); b && b->isActiveAndEnabled())
      b->onTriggerEnter(other);
}

}  // namespace

// ---- Shapes --------------------------------------------------------------------------------

Bounds WorldShape::bounds() const {
  if (kind == Kind::Sphere) return {center - Vec3(radius), center + Vec3(radius)};
  Vec3 e = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
           glm::abs(axes[2]) * halfExtents.z;
  return {center - e, center + e};
}

Vec3 WorldShape::closestPoint(Vec3 p) const {
  Vec3 d = p - center;
  if (kind == Kind::Sphere) {
    float len = glm::length(d);
    return len <= radius ? p : center + d * (radius / len);
  }
  Vec3 q = center;
  for (int i = 0; i < 3; ++i)
    q += axes[i] * std::clamp(glm::dot(d, axes[i]), -halfExtents[i], halfExtents[i]);
  return q;
}

bool WorldShape::contains(Vec3 p) const {
  Vec3 d = closestPoint(p) - p;
  return glm::dot(d, d) <= 1e-10f;
}

bool WorldShape::overlaps(const WorldShape& o) const {
  if (kind == Kind::Sphere && o.kind == Kind::Sphere) {
    Vec3 d = o.center - center;
    float r = radius + o.radius;
    return glm::dot(d, d) <= r * r;
  }
  if (kind == Kind::Box && o.kind == Kind::Box) return boxesOverlap(*this, o);
  const WorldShape& box = kind == Kind::Box ? *this : o;
  const WorldShape& ball = kind == Kind::Box ? o : *this;
  Vec3 d = box.closestPoint(ball.center) - ball.center;
  return glm::dot(d, d) <= ball.radius * ball.radius;
}

// ---- Colliders -----------------------------------------------------------------------------

void Collider::onActiveChanged(bool nowActive) {
  if (!nowActive) ++activation_;
}

bool Collider::refreshShape() {
  // Bitwise comparisons: cheaper than float ones, and a mismatch only costs a recomposition.
  static_assert(sizeof(Link) == sizeof(void*) + 10 * sizeof(float), "Link must have no padding");
  auto link = [](const Transform* n) {
    return Link{n, n->localPosition(), n->localRotation(), n->localScale()};
  };
  Vec3 dims = dimensions();
  bool same = linkCount_ > 0 && isTrigger == cachedTrigger_ &&
              std::memcmp(&center, &cachedCenter_, sizeof(Vec3)) == 0 &&
              std::memcmp(&dims, &cachedDimensions_, sizeof(Vec3)) == 0;
  int n = 0;
  const Transform* node = &transform();
  for (; same && node; node = node->parent(), ++n) {
    Link now = link(node);
    same = n < linkCount_ && std::memcmp(&now, &links_[n], sizeof(Link)) == 0;
  }
  if (same && n == linkCount_) return false;

  placeShape(cached_);
  cachedBounds_ = cached_.bounds();
  cachedCenter_ = center;
  cachedTrigger_ = isTrigger;
  cachedDimensions_ = dims;
  n = 0;
  for (node = &transform(); node; node = node->parent(), ++n) {
    if (n == kCachedDepth) {
      n = 0;
      break;
    }
    links_[n] = link(node);
  }
  linkCount_ = n;
  return true;
}

void SphereCollider::placeShape(WorldShape& s) const {
  ChainPose p = chainPose(transform(), center);
  s.kind = WorldShape::Kind::Sphere;
  s.center = p.point;
  s.radius = radius * maxAbs(p.scale);
}

void BoxCollider::placeShape(WorldShape& s) const {
  ChainPose p = chainPose(transform(), center);
  glm::mat3 m = glm::mat3_cast(p.rotation);
  s.kind = WorldShape::Kind::Box;
  s.center = p.point;
  s.axes[0] = m[0];
  s.axes[1] = m[1];
  s.axes[2] = m[2];
  s.halfExtents = glm::abs(size * p.scale) * 0.5f;
}

// ---- Rigid bodies --------------------------------------------------------------------------

void RigidBody::addForce(Vec3 force) { force_ += force; }

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint) {
  force_ += force;
  torque_ += glm::cross(worldPoint - transform().position(), force);
}

// ---- The step ------------------------------------------------------------------------------

void PhysicsSystem::step(Scene& scene, float dt) {
  if (dt > 0) integrate(scene, dt);
  detectTriggers(scene);
  if (simulateParticles) ParticleSystems::update(scene, dt);
}

void PhysicsSystem::integrate(Scene& scene, float dt) {
  for (Component* c : scene.registry<RigidBody>()) {
    auto& body = *static_cast<RigidBody*>(c);
    if (!body.isKinematic && body.isActiveAndEnabled() && !body.object().destroyed())
      integrateBody(body, dt);
    else
      body.grounded_ = body.resting_ = false;
    body.force_ = body.torque_ = Vec3(0);
  }
}

void PhysicsSystem::integrateBody(RigidBody& body, float dt) {
  Transform& t = body.transform();
  // A body lying still on the ground stays as it is until pushed or moved.
  if (body.resting_ && body.force_ == Vec3(0) && body.torque_ == Vec3(0) &&
      body.velocity == Vec3(0) && body.angularVelocity == Vec3(0) &&
      t.position() == body.restPosition_ && t.rotation() == body.restRotation_)
    return;
  body.resting_ = false;
  float mass = std::max(body.mass, 1e-6f);

  Vec3 accel = body.force_ / mass + (body.useGravity ? gravity : Vec3(0));
  body.velocity += accel * dt;
  body.velocity *= std::max(0.0f, 1 - body.drag * dt);
  if (body.torque_ != Vec3(0)) body.angularVelocity += body.torque_ / inertia(body) * dt;
  body.angularVelocity *= std::max(0.0f, 1 - body.angularDrag * dt);

  Vec3 pos = t.position() + body.velocity * dt;
  Quat rot = t.rotation();
  const Vec3& w = body.angularVelocity;
  if (w != Vec3(0)) rot = glm::normalize(rot + Quat(0, w.x, w.y, w.z) * rot * (0.5f * dt));
  t.setPosition(pos);
  t.setRotation(rot);

  // The ground plane: the lowest point of the body's solid colliders (or its origin, with none)
  // never goes below y = 0.
  float bottom = pos.y;
  bool solid = false;
  forEachCollider(body.object(), [&](const Collider& c) {
    if (c.isTrigger || !c.enabled()) return;
    float y = c.worldBounds().min.y;
    bottom = solid ? std::min(bottom, y) : y;
    solid = true;
  });
  body.grounded_ = bottom <= 0;
  if (!body.grounded_) return;
  if (bottom < 0) {
    pos.y -= bottom;
    t.setPosition(pos);
  }
  if (body.velocity.y < 0) {
    // Slower impacts than this stop dead rather than jitter on the ground.
    constexpr float kBounceThreshold = 1.0f;
    float impact = -body.velocity.y;
    float rebound = impact * body.bounciness;
    body.velocity.y = rebound > kBounceThreshold ? rebound : 0;
    // Friction takes tangential speed in proportion to the ground's push (impulse per unit
    // mass); resting, that push is the step's gravity, so a slide slows at friction * g.
    Vec3 tangent(body.velocity.x, 0, body.velocity.z);
    float speed = glm::length(tangent);
    float cut = body.friction * (impact + body.velocity.y);
    if (cut >= speed) {
      body.velocity.x = body.velocity.z = 0;
    } else {
      body.velocity.x -= tangent.x / speed * cut;
      body.velocity.z -= tangent.z / speed * cut;
    }
  }
  body.angularVelocity *= std::max(0.0f, 1 - 5 * body.friction * dt);
  if (glm::dot(body.angularVelocity, body.angularVelocity) < 1e-6f) body.angularVelocity = Vec3(0);
  if (body.velocity == Vec3(0) && body.angularVelocity == Vec3(0)) {
    body.resting_ = true;
    body.restPosition_ = t.position();
    body.restRotation_ = t.rotation();
  }
}

bool PhysicsSystem::overlappedLastStep(uint64_t key) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key;
}

void PhysicsSystem::detectTriggers(Scene& scene) {
  ++steps_;
  proxies_.clear();
  Vec3 sum(0), sumSq(0);
  for (Component* c : scene.registry<Collider>()) {
    auto* col = static_cast<Collider*>(c);
    if (col->serial_ == 0) col->serial_ = nextSerial_++;
    if (!col->isActiveAndEnabled() || col->object().destroyed()) continue;
    bool changed = col->refreshShape();
    proxies_.push_back({col, !changed && col->seenStep_ + 1 == steps_});
    col->seenStep_ = steps_;
    Vec3 mid = (col->cachedBounds_.min + col->cachedBounds_.max) * 0.5f;
    sum += mid;
    sumSq += mid * mid;
  }

  // Sweep along the axis on which the colliders spread most (the track's length, usually).
  float n = static_cast<float>(std::max<size_t>(proxies_.size(), 1));
  Vec3 var = sumSq / n - (sum / n) * (sum / n);
  int axis = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);
  // With the same colliders on as at the last step (the usual case) the last order is nearly
  // right, and an insertion sort finishes it in about one pass.
  bool sameSet = sweepSerials_.size() == proxies_.size();
  for (size_t i = 0; sameSet && i < proxies_.size(); ++i)
    sameSet = sweepSerials_[i] == proxies_[i].collider->serial_;
  if (sameSet) {
    for (auto& e : sweep_) e.first = proxies_[e.second].collider->cachedBounds_.min[axis];
    for (size_t i = 1; i < sweep_.size(); ++i)
      for (size_t j = i; j > 0 && sweep_[j].first < sweep_[j - 1].first; --j)
        std::swap(sweep_[j], sweep_[j - 1]);
  } else {
    sweep_.clear();
    sweepSerials_.clear();
    for (uint32_t i = 0; i < proxies_.size(); ++i) {
      sweep_.push_back({proxies_[i].collider->cachedBounds_.min[axis], i});
      sweepSerials_.push_back(proxies_[i].collider->serial_);
    }
    std::sort(sweep_.begin(), sweep_.end());
  }

  current_.clear();
  for (size_t i = 0; i < sweep_.size(); ++i) {
    const Proxy& p = proxies_[sweep_[i].second];
    const Bounds& pb = p.collider->cachedBounds_;
    float reach = pb.max[axis];
    for (size_t j = i + 1; j < sweep_.size() && sweep_[j].first <= reach; ++j) {
      const Proxy& q = proxies_[sweep_[j].second];
      Collider* a = p.collider;
      Collider* b = q.collider;
      if (!a->isTrigger && !b->isTrigger) continue;
      if (&a->object() == &b->object() || !pb.intersects(b->cachedBounds_)) continue;
      if (a->serial_ > b->serial_) std::swap(a, b);
      uint64_t key = (uint64_t(a->serial_) << 32) | b->serial_;
      bool overlap = p.still && q.still ? overlappedLastStep(key) : a->cached_.overlaps(b->cached_);
      if (overlap) current_.push_back({key, a->activation_, b->activation_, a, b});
    }
  }
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(current_.begin(), current_.end(), byKey);

  // New pairs: not overlapping at the last step, or switched off and on since.
  entries_.clear();
  size_t k = 0;
  for (const Pair& p : current_) {
    while (k < pairs_.size() && pairs_[k].key < p.key) ++k;
    bool known = k < pairs_.size() && pairs_[k].key == p.key &&
                 pairs_[k].activationA == p.activationA && pairs_[k].activationB == p.activationB;
    if (!known) entries_.push_back(p);
  }
  pairs_.swap(current_);

  // In registration order of the pair's first collider, then its second. A hook may switch off
  // or destroy a collider of a later entry; that entry is dropped.
  for (const Pair& e : entries_) {
    auto live = [](Collider* c, uint32_t activation) {
      return c->isActiveAndEnabled() && !c->object().destroyed() && c->activation_ == activation;
    };
    if (!live(e.a, e.activationA) || !live(e.b, e.activationB)) continue;
    tellEntry(*e.a, *e.b);
    tellEntry(*e.b, *e.a);
  }
}

}  // namespace eng
