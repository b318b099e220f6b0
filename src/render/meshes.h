#pragma once
// The primitive shapes as triangle lists with flat (per-face) normals. Every shape fits the
// unit box centred at the origin, so an object's scale is its size: a box is 1 x 1 x 1, a
// sphere, cylinder or cone 1 across and 1 high (the cone's point up), a plane 1 x 1 facing +y,
// a wedge a prism whose ridge runs along z at the top, a torus a ring lying in the x-z plane.
#include <cstdint>
#include <vector>

#include "platform/world/world.h"

namespace render {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

inline constexpr int kShapeCount = 8;
// Round shapes come in two levels of detail: the coarse one for what covers few pixels.
inline constexpr int kDetailLevels = 2;
inline constexpr int kMeshCount = kShapeCount * kDetailLevels;
inline int meshIndex(eng::MeshRenderer::Shape shape, int detail) {
  return static_cast<int>(shape) * kDetailLevels + detail;
}
bool hasCoarseDetail(eng::MeshRenderer::Shape shape);

// Front faces wind counter-clockwise seen from outside. Detail 0 is the full mesh, 1 the
// coarse one (the same as the full one for shapes without curves).
std::vector<MeshVertex> buildShape(eng::MeshRenderer::Shape shape, int detail = 0);
// A shape again in smaller triangles, for a mesh so large that what is worked out at the
// corners of its triangles (the fog) could not be blended across them: the box with every face
// cut into cells x cells squares, the cone's side in bands. Empty for the other shapes.
struct FineMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};
FineMesh buildFineShape(eng::MeshRenderer::Shape shape, int detail, int cells);

}  // namespace render
