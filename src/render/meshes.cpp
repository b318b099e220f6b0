#include "render/meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace render {

namespace {

using eng::Vec3;
using Shape = eng::MeshRenderer::Shape;

class Builder {
 public:
  // One flat triangle, turned so its normal points away from `inside`.
  void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
      std::swap(b, c);
      n = -n;
    }
    for (Vec3 p : {a, b, c}) out.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  }
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    tri(a, b, c, inside);
    tri(a, c, d, inside);
  }
  std::vector<MeshVertex> out;
};

constexpr float kPi = std::numbers::pi_v<float>;

Vec3 ring(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

void box(Builder& b) {
  const float h = 0.5f;
  Vec3 c[8];
  for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (auto& f : faces) b.quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], {0, 0, 0});
}

// The unit box with each face cut into cells x cells squares, the corners shared within a face.
void gridBox(FineMesh& out, int cells) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-h, h}) {
      // The face's own two directions, turned so that (u, v, n) winds it counter-clockwise
      // seen from outside.
      Vec3 n(0), u(0), v(0);
      n[axis] = side;
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      if (side < 0) std::swap(u, v);
      const Vec3 normal = glm::normalize(n);
      const auto base = static_cast<uint16_t>(out.vertices.size());
      for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
          Vec3 p = n + u * (-h + static_cast<float>(i) / cells) +
                   v * (-h + static_cast<float>(j) / cells);
          out.vertices.push_back({p.x, p.y, p.z, normal.x, normal.y, normal.z});
        }
      auto at = [&](int i, int j) { return static_cast<uint16_t>(base + j * (cells + 1) + i); };
      for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
          for (uint16_t k :
               {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)})
            out.indices.push_back(k);
    }
}

// A surface of revolution around y from a profile of (radius, y) points, bottom to top.
void lathe(Builder& b, const std::vector<std::pair<float, float>>& profile, int sides) {
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    auto [r0, y0] = profile[k];
    auto [r1, y1] = profile[k + 1];
    const Vec3 inside(0, 0, 0);  // every lathed shape is convex around the origin
    for (int i = 0; i < sides; ++i) {
      float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
      Vec3 p00 = ring(a0, r0, y0), p01 = ring(a1, r0, y0), p10 = ring(a0, r1, y1),
           p11 = ring(a1, r1, y1);
      if (r0 < 1e-6f)
        b.tri(p00, p11, p10, inside);
      else if (r1 < 1e-6f)
        b.tri(p00, p01, p10, inside);
      else
        b.quad(p00, p01, p11, p10, inside);
    }
  }
}

void cap(Builder& b, float radius, float y, int sides) {
  Vec3 centre(0, y, 0), inside(0, 0, 0);
  for (int i = 0; i < sides; ++i)
    b.tri(centre, ring(2 * kPi * i / sides, radius, y), ring(2 * kPi * (i + 1) / sides, radius, y),
          inside);
}

void sphere(Builder& b, float radius, float yCentreLow, float yCentreHigh, int sides, int rings) {
  // Rings of latitude; the lower half is centred at yCentreLow, the upper at yCentreHigh (a
  // capsule's two halves), which adds a straight band between them.
  std::vector<std::pair<float, float>> profile;
  for (int k = 0; k <= rings; ++k) {
    float lat = -kPi / 2 + kPi * k / rings;
    float r = radius * std::cos(lat), y = radius * std::sin(lat);
    if (2 * k == rings) {
      profile.emplace_back(r, y + yCentreLow);
      if (yCentreHigh != yCentreLow) profile.emplace_back(r, y + yCentreHigh);
    } else {
      profile.emplace_back(r, y + (2 * k < rings ? yCentreLow : yCentreHigh));
    }
  }
  profile.front().first = 0;
  profile.back().first = 0;
  lathe(b, profile, sides);
}

void wedge(Builder& b) {
  const float h = 0.5f;
  Vec3 l0(-h, -h, -h), r0(h, -h, -h), t0(0, h, -h), l1(-h, -h, h), r1(h, -h, h), t1(0, h, h);
  Vec3 in(0, -0.1f, 0);
  b.tri(l0, r0, t0, in);
  b.tri(l1, r1, t1, in);
  b.quad(l0, r0, r1, l1, in);
  b.quad(l0, t0, t1, l1, in);
  b.quad(r0, t0, t1, r1, in);
}

void torus(Builder& b, int sides, int tube) {
  const float major = 0.35f, minor = 0.15f;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    for (int j = 0; j < tube; ++j) {
      float t0 = 2 * kPi * j / tube, t1 = 2 * kPi * (j + 1) / tube;
      auto at = [&](float a, float t) {
        float r = major + minor * std::cos(t);
        return Vec3(r * std::cos(a), minor * std::sin(t), r * std::sin(a));
      };
      float am = (a0 + a1) / 2;
      Vec3 tubeCentre(major * std::cos(am), 0, major * std::sin(am));
      b.quad(at(a0, t0), at(a1, t0), at(a1, t1), at(a0, t1), tubeCentre);
    }
  }
}

}  // namespace

FineMesh buildFineShape(Shape shape, int detail, int cells) {
  FineMesh out;
  if (shape == Shape::Box) {
    gridBox(out, cells);
  } else if (shape == Shape::Cone) {
    // The side in bands from the base to the point (a cone is seen across far less of the
    // fog's depth than the ground, so a quarter as many), the base as it is.
    Builder b;
    std::vector<std::pair<float, float>> profile;
    const int bands = std::max(1, cells / 4);
    for (int k = 0; k <= bands; ++k) {
      float t = static_cast<float>(k) / bands;
      profile.emplace_back(0.5f * (1 - t), -0.5f + t);
    }
    const int sides = detail > 0 ? 8 : 14;  // as buildShape's
    lathe(b, profile, sides);
    cap(b, 0.5f, -0.5f, sides);
    out.vertices = std::move(b.out);
    for (size_t k = 0; k < out.vertices.size(); ++k)
      out.indices.push_back(static_cast<uint16_t>(k));
  }
  return out;
}

bool hasCoarseDetail(Shape shape) {
  return shape != Shape::Box && shape != Shape::Plane && shape != Shape::Wedge;
}

std::vector<MeshVertex> buildShape(Shape shape, int detail) {
  Builder b;
  const bool coarse = detail > 0;
  const int kSides = coarse ? 8 : 14;
  switch (shape) {
    case Shape::Box:
      box(b);
      break;
    case Shape::Sphere:
      sphere(b, 0.5f, 0, 0, 6, 4);
      break;
    case Shape::Cylinder:
      lathe(b, {{0.5f, -0.5f}, {0.5f, 0.5f}}, kSides);
      cap(b, 0.5f, -0.5f, kSides);
      cap(b, 0.5f, 0.5f, kSides);
      break;
    case Shape::Cone:
      lathe(b, {{0.5f, -0.5f}, {0.0f, 0.5f}}, kSides);
      cap(b, 0.5f, -0.5f, kSides);
      break;
    case Shape::Capsule:
      sphere(b, 0.25f, -0.25f, 0.25f, kSides, coarse ? 4 : 8);
      break;
    case Shape::Plane:
      b.quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, -1, 0});
      break;
    case Shape::Wedge:
      wedge(b);
      break;
    case Shape::Torus:
      torus(b, coarse ? 10 : 16, coarse ? 5 : 8);
      break;
  }
  return std::move(b.out);
}

}  // namespace render
