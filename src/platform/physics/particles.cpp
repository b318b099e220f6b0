// The particle simulation. It is built into the physics library, which steps it, so that the
// physics step's call resolves whatever order the libraries are linked in.
#include <algorithm>
#include <cmath>

#include "platform/world/world.h"

namespace eng {

// ---- ParticleSystem -------------------------------------------------------------------------

namespace {

uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

void ParticleSystem::onAttached() {
  // Systems on different objects must not draw the same sequence.
  rng_ = mix(rng_ ^ mix(object().id()));
}

void ParticleSystem::onActiveChanged(bool nowActive) {
  if (nowActive && playOnAwake && !awoken_) {
    awoken_ = true;
    play();
  }
}

float ParticleSystem::random01() {
  rng_ += 0x9e3779b97f4a7c15ULL;
  return static_cast<float>(mix(rng_) >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::play() {
  if (emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  emit(burst);
}

void ParticleSystem::stop() {
  playing_ = emitting_ = false;
  emitCarry_ = 0;
}

void ParticleSystem::emit(int count) {
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  const Transform& t = transform();
  Vec3 origin = t.position();
  Quat rot = t.rotation();
  Vec3 dir = glm::length(direction) > 0 ? glm::normalize(direction) : kUp;
  for (int i = 0; i < count; ++i) {
    Vec3 local(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f);
    Vec3 jitter(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
    Vec3 launch = dir + jitter * spread;
    float len = glm::length(launch);
    Particle p;
    p.position = origin + rot * (local * boxSize);
    p.velocity = rot * (len > 0 ? launch / len : dir) * startSpeed;
    p.lifetime = lifetime;
    p.size = startSize;
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // Emission runs cycle by cycle, so a step that crosses the end of a cycle emits the rest of
  // that cycle and the start of the next one (with its burst).
  float cycle = std::max(duration, 1e-3f);
  float remaining = dt;
  for (int cycles = 0; emitting_ && remaining > 0 && cycles < 64;) {
    float span = std::min(remaining, cycle - time_);
    emitCarry_ += rate * span;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    time_ += span;
    remaining -= span;
    if (time_ >= cycle) {
      ++cycles;
      if (looping) {
        time_ = 0;
        emit(burst);
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystems::update(Scene& scene, float dt) {
  for (Component* c : scene.registry<ParticleSystem>()) {
    auto& ps = *static_cast<ParticleSystem*>(c);
    if (!ps.isActiveAndEnabled() || ps.object().destroyed()) continue;
    // A system added to an object already live is told it became active before the caller
    // could set playOnAwake; it starts here instead.
    if (ps.playOnAwake && !ps.awoken_) {
      ps.awoken_ = true;
      ps.play();
    }
    if (ps.playing_ || !ps.particles_.empty()) ps.simulate(dt);
  }
}

}  // namespace eng
