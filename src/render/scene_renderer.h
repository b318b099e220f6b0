#pragma once
// The 3D pass: the primitive shapes in one vertex buffer each, drawn instanced (one draw call
// a shape for the whole scene), then the blob shadows, the particles and the sky.
#include <array>
#include <string>
#include <vector>

#include "render/scene_list.h"
#include "render/shader.h"
#include "render/viewport.h"

namespace render {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Builds the shaders and the shape buffers; false with the reason on failure.
  bool init(std::string& error);
  // The same in two halves (see ShaderProgram::start): the shaders started and the buffers
  // made, then the shaders finished; ready() once finishing would not wait.
  void start();
  bool ready() const;
  bool finish(std::string& error);
  // Clears the viewport (the caller's scissor keeps the clear inside it) and draws the list.
  // `tint` is mixed into every colour drawn by its alpha (a dimming over the whole screen).
  void draw(const SceneList& list, const Viewport& viewport, eng::Color tint = {0, 0, 0, 0});

 private:
  struct ShapeBuffers {
    unsigned vao = 0, vertices = 0, instances = 0, indices = 0;
    int count = 0;        // vertices, or indices where there are
    size_t capacity = 0;  // instances the buffer holds
  };
  void pointInstances(size_t first);
  void setTint(int location) const;
  void drawSky(const SceneList& list);
  void drawShadows(const SceneList& list);
  void drawParticles(const SceneList& list);

  struct MeshUniforms {
    int viewProj, eye, lightDir, lightColor, ambient, fogColor, fog, tint;
  };
  struct Ordered {
    float key;
    const MeshInstance* instance;
  };
  // By fog per pixel or per vertex, then untinted or tinted.
  ShaderProgram mesh_[2][2];
  ShaderProgram skyProgram_, shadowProgram_, particleProgram_;
  std::vector<Ordered> order_;
  std::vector<MeshInstance> sorted_;
  std::array<ShapeBuffers, kMeshCount> shapes_{};
  // Each mesh in smaller triangles, where it has such (drawn with its instance buffer).
  std::array<ShapeBuffers, kMeshCount> fine_{};
  unsigned skyVao_ = 0;
  unsigned quadVbo_ = 0, shadowVao_ = 0, shadowInstances_ = 0;
  size_t shadowCapacity_ = 0;
  unsigned particleVao_ = 0, particleVbo_ = 0;
  size_t particleCapacity_ = 0;
  MeshUniforms meshU_[2][2]{};
  eng::Color tint_{0, 0, 0, 0};
  struct {
    int invViewRot, top, horizon, fogColor, grid, tint;
  } skyU_{};
  struct {
    int viewProj, tint;
  } shadowU_{}, particleU_{};
};

}  // namespace render
