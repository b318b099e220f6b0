#pragma once
// What the 3D pass draws this frame, gathered from the scene graph without touching the GPU:
// the camera, the environment's look, the mesh instances of each primitive shape, the blob
// shadows under the fighters and the particles as camera-facing quads.
#include <array>
#include <vector>

#include "platform/core/core.h"
#include "platform/world/world.h"
#include "render/meshes.h"

namespace render {

// One drawn object: model matrix (column major), the matrix for its normals, its colour.
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
  float unlit;
};

struct ShadowBlob {
  float x, y, z, radius, strength;
};

struct ParticleVertex {
  float x, y, z;
  float u, v;  // -1..1 across the quad; streaks use only v for their soft edge
  float r, g, b, a;
};

struct SceneLook {
  eng::Color skyTop, skyHorizon, ambient, fogColor, lightColor;
  eng::Vec3 lightDirection;  // the way the light travels, normalised
  float fogStart = 20, fogEnd = 90;
};

struct SceneList {
  bool hasCamera = false;
  eng::Mat4 view{1}, projection{1};
  eng::Vec3 eye{0, 0, 0};
  // The view mirrors x so that screen right is cross(up, forward): triangles seen from the
  // front wind clockwise on screen.
  SceneLook look;
  // By mesh (meshIndex: shape and level of detail).
  std::array<std::vector<MeshInstance>, kMeshCount> instances;
  std::vector<ShadowBlob> shadows;
  std::vector<ParticleVertex> particles;  // six vertices a particle
  // The corners of the meshes the camera keeps in view (world space), and whether they go clear
  // of the interface (keepClearOfUi, once the UI is laid out).
  std::vector<eng::Vec3> kept;
  bool keepClearOfUi = false;
  eng::Camera* camera = nullptr;  // the drawing camera (its framing state)

  size_t meshCount() const;
  void clear();
};

// The camera that draws: among active, enabled cameras the one with the highest depth (the
// first of equals). Null when the scene has none.
eng::Camera* drawingCamera(eng::Scene& scene);

// The projection shifted sideways and up or down (a lens shift, no turn of the view) so that
// every point in front of the eye lands inside the frame, `margin` of the half-frame from its
// edges; a set too big for the frame is centred. Unchanged when the points already fit.
eng::Mat4 keepInFrame(const eng::Mat4& projection, const eng::Mat4& view,
                      const std::vector<eng::Vec3>& points, float margin);

// Fills `out` (reusing its storage) for a drawable of width x height pixels.
void collectScene(eng::Scene& scene, int width, int height, SceneList& out);

}  // namespace render
