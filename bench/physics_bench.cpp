// One physics step over a level-like track: fighters with a body, a trigger and a weapon on a
// swinging arm, attack positions and jump pads spread along z, a player running through them,
// and a few props at rest. Arguments: the number of fighters (each adds four colliders), and
// whether every arm swings each frame (1) or only the player moves (0).
//
// BM_PhysicsStep reports "per_collider" besides the time of one step.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/physics.h"

namespace {

using eng::Scene;
using eng::SceneObject;
using eng::Vec3;

eng::BoxCollider& box(SceneObject& o, Vec3 size, Vec3 center, bool trigger) {
  auto& c = o.add<eng::BoxCollider>();
  c.size = size;
  c.center = center;
  c.isTrigger = trigger;
  return c;
}

struct Track {
  Scene scene{"Bench"};
  SceneObject* player = nullptr;
  std::vector<SceneObject*> arms;
  int colliders = 0;

  explicit Track(int fighters) {
    for (int i = 0; i < fighters; ++i) {
      float z = 12.0f * static_cast<float>(i + 1);
      SceneObject& pos = scene.create("AttackPosition");
      pos.transform().setPosition({0, 0, z});
      box(pos, {3, 2, 1}, {0, 1, 0}, true);
      SceneObject& enemy = scene.create("Enemy");
      enemy.transform().setPosition({0, 0, z + 1.2f});
      box(enemy, {1.2f, 2, 1.2f}, {0, 1, 0}, true);
      SceneObject& arm = scene.create("Arm", &enemy);
      arm.transform().setLocalPosition({0.3f, 1.5f, 0});
      SceneObject& hand = scene.create("Hand", &arm);
      hand.transform().setLocalPosition({0, -0.6f, 0});
      SceneObject& weapon = scene.create("Weapon", &hand);
      weapon.transform().setLocalPosition({0, -0.55f, 0});
      box(weapon, {0.16f, 1, 0.16f}, {0, 0, 0}, true);
      arms.push_back(&arm);
      SceneObject& pad = scene.create("Pad");
      pad.transform().setPosition({0, 0, z - 5});
      box(pad, {2, 0.5f, 1}, {0, 0.25f, 0}, true);
      colliders += 4;
    }
    player = &scene.create("Player");
    box(*player, {1.2f, 1.8f, 0.9f}, {0, 0.9f, 0}, true);
    SceneObject& arm = scene.create("Arm", player);
    arm.transform().setLocalPosition({0.3f, 1.5f, 0});
    SceneObject& weapon = scene.create("Weapon", &arm);
    weapon.transform().setLocalPosition({0, -1.1f, 0});
    box(weapon, {0.16f, 1, 0.16f}, {0, 0, 0}, true);
    arms.push_back(&arm);
    colliders += 2;
    for (int i = 0; i < 4; ++i) {
      SceneObject& prop = scene.create("Prop");
      prop.transform().setPosition({3, 0.5f, 10.0f * static_cast<float>(i)});
      prop.add<eng::RigidBody>();
      prop.add<eng::SphereCollider>();
      ++colliders;
    }
    scene.activate();
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  bool swinging = state.range(1) != 0;
  eng::PhysicsSystem physics;
  physics.simulateParticles = false;
  const float dt = 1.0f / 60;
  int frame = 0;
  std::vector<eng::Quat> swing;
  for (int d = 0; d < 90; ++d) swing.push_back(eng::quatFromEuler({static_cast<float>(d), 0, 0}));
  float trackEnd = 12.0f * static_cast<float>(state.range(0) + 1);
  for (auto _ : state) {
    // The player runs the track over and over; every arm swings.
    float z = static_cast<float>(frame % 2000) * (trackEnd / 2000.0f);
    track.player->transform().setPosition({0, 0, z});
    if (swinging)
      for (SceneObject* arm : track.arms)
        arm->transform().setLocalRotation(swing[static_cast<size_t>(frame % 90)]);
    physics.step(track.scene, dt);
    ++frame;
  }
  state.counters["per_collider"] = benchmark::Counter(
      static_cast<double>(track.colliders),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->ArgsProduct({{5, 20, 100}, {0, 1}});

}  // namespace
