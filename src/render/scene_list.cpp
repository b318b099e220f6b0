/*
 * Turns the scene graph into flat lists for one frame. The look is gathered first, then the camera
 * sets eye, view and projection, and a walk from the roots emits mesh instances and shadows before
 * particles are expanded into quads. The order matters: detail levels and streaks are worked out
 * from the eye, so it has to be in place before the walk. World matrices are built on the way down
 * by multiplying each parent's matrix with the child's local one.
 */
#include "render/scene_list.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/anim.h"
#include "platform/ui/ui.h"

namespace render {

namespace {

using eng::Mat4;
using eng::Vec3;

// Mirrored look-at: rows right = cross(up, forward), up, -forward.
Mat4 mirroredView(Vec3 eye, Vec3 forward, Vec3 up) {
  Vec3 f = glm::normalize(forward);
  // With forward +z and up +y this gives right = +x, and a point 5 units ahead gets view z = -5,
  // the side glm::perspective looks toward. Up need not be perpendicular to forward, but if the
  // two are parallel the cross product is zero and cannot be normalised.
  Vec3 r = glm::normalize(glm::cross(up, f));
  Vec3 u = glm::cross(f, r);
  Mat4 v(1);
  v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
  v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
  v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
  v[3][0] = -glm::dot(r, eye);
  v[3][1] = -glm::dot(u, eye);
  v[3][2] = glm::dot(f, eye);
  return v;
}

void lookOf(eng::Scene& scene, SceneLook& look) {
  const eng::Environment* env = nullptr;
  // The first usable environment in registry order wins; the rest are ignored.
  for (eng::Component* c : scene.registry<eng::Environment>())
    if (c->isActiveAndEnabled() && !c->object().destroyed()) {
      env = static_cast<const eng::Environment*>(c);
      break;
    }
  static const eng::Environment kDefault;
  const eng::Environment& e = env ? *env : kDefault;
  look.skyTop = e.skyTop;
  look.skyHorizon = e.skyHorizon;
  look.ambient = e.ambient;
  look.fogColor = e.fogColor;
  look.fogStart = e.fogStart;
  // Keeps the fog range at least 0.01 wide, even when the end is set at or before the start.
  look.fogEnd = std::max(e.fogEnd, e.fogStart + 0.01f);
  look.lightColor = e.lightColor;
  look.lightDirection = e.lightDirection;
  // Without an environment the scene's light says where the sun is.
  if (!env)
    for (eng::Component* c : scene.registry<eng::Light>())
      if (c->isActiveAndEnabled()) {
        auto* l = static_cast<eng::Light*>(c);
        look.lightDirection = l->transform().forward();
        look.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity,
                           l->color.b * l->intensity, 1};
        break;
      }
  // A zero vector would normalise to NaN, so a missing direction becomes straight down.
  if (glm::length(look.lightDirection) < 1e-6f) look.lightDirection = {0, -1, 0};
  look.lightDirection = glm::normalize(look.lightDirection);
}

struct Walker {
  SceneList& out;
  // Pixels a unit of size covers at a unit of distance.
  float pixelsPerUnit;

  int detailFor(eng::MeshRenderer::Shape shape, const Mat4& world) const {
    if (!hasCoarseDetail(shape)) return 0;
    // The first three columns are the object's scaled axes, so the longest one is its largest
    // extent for a shape of unit size. The floor on the distance below avoids dividing by zero
    // when the eye sits at the object's origin.
    float size = std::max(
        {glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
    float distance = std::max(0.01f, glm::length(Vec3(world[3]) - out.eye));
    return size * pixelsPerUnit / distance < 56 ? 1 : 0;
  }

  void mesh(const eng::MeshRenderer& m, const Mat4& world) {
    auto& list = out.instances[static_cast<size_t>(meshIndex(m.shape, detailFor(m.shape, world)))];
    MeshInstance& inst = list.emplace_back();
    std::copy_n(glm::value_ptr(world), 16, inst.model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the model matrix itself would tilt them.
    glm::mat3 n = glm::inverseTranspose(glm::mat3(world));
    std::copy_n(glm::value_ptr(n), 9, inst.normal);
    eng::Color c = m.color;
    float unlit = m.unlit ? 1.0f : 0.0f;
    if (m.flash > 0) {
      // A flash is drawn toward a warm white, partly unlit so it shows on the shaded side too.
      float f = std::min(1.0f, m.flash);
      // Black at flash 0.5 becomes (0.5, 0.48, 0.425) with unlit 0.35. Alpha is kept, and a mesh
      // that is already unlit stays fully so.
      c = {c.r + (1 - c.r) * f, c.g + (0.96f - c.g) * f, c.b + (0.85f - c.b) * f, c.a};
      unlit = std::max(unlit, 0.7f * f);
    }
    inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b;
    inst.color[3] = c.a;
    inst.unlit = unlit;
    if (m.castsShadow) {
      float r = 0.5f * std::max(glm::length(Vec3(world[0])), glm::length(Vec3(world[2])));
      shadow(Vec3(world[3]), r);
    }
  }

  void shadow(Vec3 at, float radius) {
    // A fighter in the air casts a smaller, fainter blob.
    float lift = std::max(0.0f, at.y);
    // At height 1 the factor is 0.7; from about 2.17 upward it stays at 0.35. It scales both
    // radius and strength, while the blob itself is laid at y = 0.03, which takes the ground to be
    // at y = 0.
    float k = std::clamp(1.0f - lift * 0.3f, 0.35f, 1.0f);
    out.shadows.push_back({at.x, 0.03f, at.z, radius * k, k});
  }

  // A fighter: an animated object outside the UI. Its blob follows the animated body.
  void fighter(eng::SceneObject& o, const Mat4& world) {
    // Starts from the object's own matrix and adds the local motion of an active first child named
    // "Model". Renaming or reordering that child leaves the blob at the object's origin.
    Mat4 body = world;
    if (o.childCount() > 0 && o.child(0).name() == "Model" && o.child(0).activeInHierarchy())
      body = world * o.child(0).transform().localMatrix();
    float scale = glm::length(Vec3(body[1]));
    shadow(Vec3(body[3]), 0.62f * scale);
  }

  void visit(eng::SceneObject& o, const Mat4& parent) {
    // Returning here drops the whole subtree, whereas a disabled component further down is skipped
    // alone and the children are still visited.
    if (!o.activeInHierarchy() || o.destroyed()) return;
    Mat4 world = parent * o.transform().localMatrix();
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* m = dynamic_cast<const eng::MeshRenderer*>(c.get()))
        mesh(*m, world);
      else if (dynamic_cast<const eng::AnimationController*>(c.get()))
        fighter(o, world);
    }
    for (int i = 0; i < o.childCount(); ++i) visit(o.child(i), world);
  }
};

void addParticles(eng::Scene& scene, Vec3 eye, Vec3 camRight, Vec3 camUp, SceneList& out) {
  for (eng::Component* c : scene.registry<eng::ParticleSystem>()) {
    if (!c->isActiveAndEnabled() || c->object().destroyed()) continue;
    auto* ps = static_cast<eng::ParticleSystem*>(c);
    const auto& list = ps->particles();
    if (list.empty()) continue;
    out.particles.reserve(out.particles.size() + list.size() * 6);
    for (const auto& p : list) {
      // The share of life left, from 1 at birth to 0 at the end. A lifetime of zero or less counts
      // as full life and avoids the division.
      float life = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      // Streaks hold full opacity until the last third of their life: 0.5 left still gives 1, 0.2
      // left gives 0.6. Other particles fade evenly from the start.
      float a = ps->color.a * (ps->stretch ? std::min(1.0f, life * 3) : life);
      Vec3 side, along;
      if (ps->stretch) {
        // A streak along the velocity, as wide as the drop, turned to face the camera.
        float speed = glm::length(p.velocity);
        Vec3 dir = speed > 1e-4f ? p.velocity / speed : Vec3(0, -1, 0);
        // This is half the streak's length. Size 0.05 at speed 10 gives max(0.2, 0.45), so the
        // quad is 0.9 long; slow drops keep at least eight times their size.
        along = dir * std::max(p.size * 4, speed * 0.045f);
        Vec3 toEye = eye - p.position;
        Vec3 s = glm::cross(dir, toEye);
        float sl = glm::length(s);
        // A streak pointing straight at the eye has no sideways direction of its own, so the
        // camera's right stands in.
        side = (sl > 1e-5f ? s / sl : camRight) * p.size * 0.5f;
      } else {
        along = camUp * p.size;
        side = camRight * p.size;
      }
      Vec3 c0 = p.position - side - along, c1 = p.position + side - along,
           c2 = p.position + side + along, c3 = p.position - side + along;
      auto v = [&](Vec3 q, float u, float w) {
        out.particles.push_back({q.x, q.y, q.z, u, w, ps->color.r, ps->color.g, ps->color.b, a});
      };
      float su = ps->stretch ? 0.0f : 1.0f;  // a streak is soft across, not along
      // Two triangles sharing the diagonal from c0 to c2, six vertices in all, matching the
      // reserve above.
      v(c0, -1, -su), v(c1, 1, -su), v(c2, 1, su);
      v(c0, -1, -su), v(c2, 1, su), v(c3, -1, su);
    }
  }
}

// The corners of every mesh's box under o (its own included), in world space.
void meshCorners(const eng::SceneObject& o, const Mat4& parent, std::vector<Vec3>& out) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  Mat4 world = parent * o.transform().localMatrix();
  if (const auto* m = o.get<eng::MeshRenderer>(); m && m->enabled())
    for (int k = 0; k < 8; ++k) {
      // The bits of k pick the sign on each axis of a unit cube centred on the origin: k = 5 gives
      // (0.5, -0.5, 0.5).
      eng::Vec4 c((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f, 1);
      out.push_back(Vec3(world * c));
    }
  for (int i = 0; i < o.childCount(); ++i) meshCorners(o.child(i), world, out);
}

}  // namespace

Mat4 keepInFrame(const Mat4& projection, const Mat4& view, const std::vector<Vec3>& points,
                 float margin) {
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  Mat4 pv = projection * view;
  int seen = 0;
  for (const Vec3& p : points) {
    eng::Vec4 c = pv * eng::Vec4(p, 1);
    if (c.w <= 1e-4f) continue;  // behind the eye: no place on the screen to keep
    ++seen;
    for (int a = 0; a < 2; ++a) {
      lo[a] = std::min(lo[a], c[a] / c.w);
      hi[a] = std::max(hi[a], c[a] / c.w);
    }
  }
  if (seen == 0) return projection;
  // The frame runs from -1 to 1 on both axes, so a margin of 0.1 leaves -0.9 to 0.9.
  float edge = 1 - std::clamp(margin, 0.0f, 0.9f);
  float shift[2] = {0, 0};
  for (int a = 0; a < 2; ++a) {
    // Points from -1.2 to -0.5 with edge 0.9 move by 0.3 and end at -0.9 to -0.2. Ruling out
    // oversized sets first means that bringing one side in cannot push the other side out.
    if (hi[a] - lo[a] > 2 * edge)
      shift[a] = -(lo[a] + hi[a]) / 2;  // too big to fit: centred
    else if (lo[a] < -edge)
      shift[a] = -edge - lo[a];
    else if (hi[a] > edge)
      shift[a] = edge - hi[a];
  }
  if (shift[0] == 0 && shift[1] == 0) return projection;
  // A shift in device coordinates after the divide: clip x += shift * w.
  return glm::translate(Mat4(1), Vec3(shift[0], shift[1], 0)) * projection;
}

size_t SceneList::meshCount() const {
  size_t n = 0;
  for (const auto& l : instances) n += l.size();
  return n;
}

void SceneList::clear() {
  // The vectors keep their capacity for the next frame. View, projection and eye are not reset, so
  // they hold old values until a camera is found; check hasCamera before using them.
  hasCamera = false;
  kept.clear();
  keepClearOfUi = false;
  camera = nullptr;
  for (auto& l : instances) l.clear();
  shadows.clear();
  particles.clear();
}

eng::Camera* drawingCamera(eng::Scene& scene) {
  eng::Camera* best = nullptr;
  for (eng::Component* c : scene.registry<eng::Camera>()) {
    if (!c->isActiveAndEnabled() || c->object().destroyed()) continue;
    auto* cam = static_cast<eng::Camera*>(c);
    if (!best || cam->depth > best->depth) best = cam;
  }
  return best;
}

void collectScene(eng::Scene& scene, int width, int height, SceneList& out) {
  out.clear();
  lookOf(scene, out.look);
  eng::Camera* cam = drawingCamera(scene);
  // The look is already filled here, so it is valid even when nothing else is.
  if (!cam) return;
  out.hasCamera = true;
  out.camera = cam;
  const eng::Transform& t = cam->transform();
  eng::Quat rot = t.rotation();
  Vec3 forward = rot * eng::kForward, up = rot * eng::kUp;
  // The offset moves the eye without turning the view.
  out.eye = t.position() + cam->drawOffset;
  out.view = mirroredView(out.eye, forward, up);
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  float nearClip = std::max(0.01f, cam->nearClip);
  // Holds the far plane beyond the near one, since equal planes would make the projection divide
  // by zero.
  float farClip = std::max(nearClip + 0.1f, cam->farClip);
  out.projection = glm::perspective(glm::radians(std::clamp(cam->fieldOfView(), 1.0f, 179.0f)),
                                    aspect, nearClip, farClip);
  if (const eng::SceneObject* keep = cam->keepInView; keep && !keep->destroyed()) {
    const eng::Transform* parent = keep->transform().parent();
    // meshCorners applies the kept object's own local matrix, so it must be handed the parent's
    // world matrix, or identity for a root.
    meshCorners(*keep, parent ? parent->localToWorld() : Mat4(1), out.kept);
    out.projection = keepInFrame(out.projection, out.view, out.kept, cam->keepInViewMargin);
    out.keepClearOfUi = cam->keepClearOfUi;
  }

  // Uses the same clamp as the projection so detail sizes match what is drawn. A height of 1080 at
  // 60 degrees gives about 935 pixels per unit: a unit cube covers 94 pixels at distance 10 and 47
  // at distance 20, where a shape with a coarse mesh switches to it.
  float fovY = glm::radians(std::clamp(cam->fieldOfView(), 1.0f, 179.0f));
  Walker walker{out, static_cast<float>(height) / (2 * std::tan(fovY / 2))};
  for (eng::SceneObject* root : scene.roots()) {
    // A canvas and everything under it is the UI pass's.
    if (root->get<eng::Canvas>() || root->get<eng::RectTransform>()) continue;
    walker.visit(*root, Mat4(1));
  }
  // The same cross product as in mirroredView, so particle quads line up with the screen's axes.
  Vec3 right = glm::normalize(glm::cross(up, forward));
  addParticles(scene, out.eye, right, glm::normalize(up), out);
}

}  // namespace render
