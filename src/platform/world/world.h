#pragma once
// 3D scene components: cameras, meshes, lights, per-theme environment and particle systems.
// They hold what to draw; the front end draws them, and a headless run never does.
#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/core.h"

namespace eng {

class Camera : public Component {
 public:
  // Vertical field of view in degrees.
  float fieldOfView() const { return fov_; }
  void setFieldOfView(float f) { fov_ = f; }
  float nearClip = 0.1f, farClip = 300.0f;
  // Among enabled cameras the highest depth draws the scene.
  int depth = 0;
  // Width over height of what it draws (the screen's).
  static float aspect();

  // The first active, enabled camera on an object tagged "MainCamera" in the active scene.
  static Camera* main();

  // Drawing only (the front end reads these; the camera's transform and its tweens are left
  // alone). drawOffset moves the eye in world space, for a kick on impact. keepInView names an
  // object whose meshes the picture keeps inside the frame, by shifting the projection (a lens
  // shift), with keepInViewMargin of the half-frame left free at the edges. With keepClearOfUi
  // (while a panel is up) it is framed in the largest part of the frame no drawn interface
  // element covers (a full-screen shade does not count): the picture moved and scaled to it.
  Vec3 drawOffset{0, 0, 0};
  SceneObject* keepInView = nullptr;
  float keepInViewMargin = 0.08f;
  bool keepClearOfUi = false;
  // Kept by the front end: that framing as last drawn (a scale, then a move in device units),
  // eased toward what each frame asks so that the picture glides rather than jumps. A new scene
  // starts unframed.
  float framedScale = 1;
  Vec2 framedShift{0, 0};

  std::type_index registryType() const override { return typeid(Camera); }

 private:
  float fov_ = 60;
};

class MeshRenderer : public Component {
 public:
  enum class Shape { Box, Sphere, Cylinder, Cone, Capsule, Plane, Wedge, Torus };
  Shape shape = Shape::Box;
  Color color{0.8f, 0.8f, 0.8f, 1};
  // Lit flat-shaded, or drawn in its own colour (sky, glow).
  bool unlit = false;
  bool castsShadow = false;
  // Drawing only: 0 to 1, how far the mesh is drawn toward a bright flash (a struck fighter).
  float flash = 0;
  // For cylinders, cones, spheres and tori: sides around.
  int segments = 12;
};

class Light : public Component {
 public:
  // Shines along the object's forward axis.
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
};

// Look of the world while its object is active: the front end uses the first active one.
class Environment : public Component {
 public:
  Color skyTop{0.45f, 0.65f, 0.9f, 1}, skyHorizon{0.85f, 0.9f, 0.95f, 1};
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  Color fogColor{0.8f, 0.85f, 0.9f, 1};
  float fogStart = 20, fogEnd = 90;
  Vec3 lightDirection{-0.4f, -1.0f, 0.3f};
  Color lightColor{1, 0.96f, 0.88f, 1};
};

// Particles simulated on the CPU with their own random numbers (never the game's).
// How a particle system emits, set as one value (fields in this order for designated
// initialisers: a set-up names only what differs from these).
struct ParticleSettings {
  bool looping = true;
  bool playOnAwake = false;
  float duration = 1;  // seconds of emission per cycle
  float rate = 50;     // particles a second while emitting
  int burst = 0;       // particles emitted at once when played
  int maxParticles = 1000;
  float lifetime = 1;
  float startSpeed = 1;
  float startSize = 0.1f;
  Vec3 gravity{0, -9.8f, 0};
  Vec3 boxSize{1, 0, 1};    // emission box around the object
  Vec3 direction{0, 1, 0};  // launch direction (spread added)
  float spread = 0.3f;
  Color color{1, 1, 1, 1};
  bool stretch = false;  // drawn as streaks (rain)
};

class ParticleSystem : public Component, public ParticleSettings {
 public:
  struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1, size = 0.1f;
  };
  void configure(const ParticleSettings& s) { static_cast<ParticleSettings&>(*this) = s; }

  // Starts an emission cycle (with its burst), unless one is running. Particles already alive
  // carry on.
  void play();
  // Ends emission; the particles alive live out their lifetime.
  void stop();
  // From play() until stop(), or until a cycle that does not loop has ended and its last
  // particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Advances the particles by dt and emits the new ones.
  void simulate(float dt);
  const std::vector<Particle>& particles() const { return particles_; }

  std::type_index registryType() const override { return typeid(ParticleSystem); }

 protected:
  void onAttached() override;
  void onActiveChanged(bool nowActive) override;

 private:
  friend class ParticleSystems;
  void emit(int count);
  float random01();

  bool playing_ = false, emitting_ = false, awoken_ = false;
  float time_ = 0, emitCarry_ = 0;
  uint64_t rng_ = 0x853c49e6748fea9bULL;
  std::vector<Particle> particles_;
};

class ParticleSystems {
 public:
  // Advances every system of the scene that is playing or still has particles alive (with the
  // frame's game time); systems on inactive objects stand still.
  static void update(Scene& scene, float dt);
};

}  // namespace eng
