#include "render/scene_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "render/gl.h"

namespace render {

namespace {

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iUnlit;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#if defined(VERTEX_FOG)
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
#else
out vec3 vWorld;
#endif
out vec3 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // Sky light from above and a faint bounce from the ground keep the shaded sides readable.
  vec3 ambient = uAmbient * (0.85 + 0.25 * n.y);
  vec3 lit = iColor.rgb * (ambient + uLightColor * diffuse * 0.9);
  vColor = mix(lit, iColor.rgb, iUnlit);
#if defined(VERTEX_FOG)
  float f = clamp((distance(world.xyz, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  vColor = mix(vColor, uFogColor, f * f * (3.0 - 2.0 * f));
#else
  vWorld = world.xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

// Fog by distance, worked out per vertex for everything small next to the fog's depth (the
// colour is then done before a pixel is shaded) and per pixel only for the few large meshes
// (the ground, long walls), whose corners are too far apart to blend it across.
const char* kMeshFragment = R"(
in vec3 vColor;
out vec4 fragColor;
#if defined(TINT)
// The dimming over the screen, mixed into the colour the screen would have kept.
uniform vec4 uTint;
vec3 tinted(vec3 c) { return mix(clamp(c, 0.0, 1.0), uTint.rgb, uTint.a); }
#else
vec3 tinted(vec3 c) { return c; }
#endif
#if defined(VERTEX_FOG)
void main() { fragColor = vec4(tinted(vColor), 1.0); }
#else
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
void main() {
  float f = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(tinted(mix(vColor, uFogColor, f * f * (3.0 - 2.0 * f))), 1.0);
}
#endif
)";

// A mesh whose longest side is beyond this (in metres) is too large for fog per vertex, unless
// the fog is the same all over it: boxes and cones are then drawn in smaller triangles, others
// get it per pixel.
constexpr float kPixelFogSize = 4.0f;
// How finely: a 160 m ground in 20 m squares, a mountain in bands, across which the fog's curve
// is close to straight.
constexpr int kFineCells = 8;

// The sky: a grid of triangles over the whole screen at the far plane, drawn after the scene
// so that it fills only what nothing else covered. Its colour is worked out at the grid's
// corners and blended across each cell, so the pixels it fills cost no more than a flat fill.
constexpr int kSkyColumns = 4, kSkyRows = 48;
// Below this much under the horizon (the y of a unit view direction) the sky is all fog.
constexpr float kSkyFogLine = 0.05f;

const char* kSkyVertex = R"(
uniform mat4 uInvViewRot;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform ivec2 uGrid;
uniform vec4 uTint;
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  // Two triangles a cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cell % uGrid.x + cx) / float(uGrid.x),
                float(cell / uGrid.x + cy) / float(uGrid.y)) * 2.0 - 1.0;
  vec3 d = normalize((uInvViewRot * vec4(p, 1.0, 1.0)).xyz);
  vec3 c = mix(uHorizon, uTop, pow(smoothstep(0.0, 0.55, d.y), 0.75));
  vColor = mix(mix(c, uFogColor, smoothstep(FOG_LINE, -FOG_LINE, d.y)), uTint.rgb, uTint.a);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iBlob;
layout(location = 2) in float iStrength;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
  vLocal = aCorner;
  vStrength = iStrength;
  vec3 p = vec3(iBlob.x + aCorner.x * iBlob.w, iBlob.y, iBlob.z + aCorner.y * iBlob.w);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kShadowFragment = R"(
in vec2 vLocal;
in float vStrength;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = (1.0 - smoothstep(0.45, 1.0, r)) * 0.42 * vStrength;
  fragColor = vec4(mix(vec3(0.05, 0.04, 0.06), uTint.rgb, uTint.a), a);  // the dimming
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, length(vUv)));
  fragColor = vec4(mix(clamp(vColor.rgb, 0.0, 1.0), uTint.rgb, uTint.a), a);  // the dimming
}
)";

void uploadDynamic(GLenum target, unsigned buffer, size_t bytes, const void* data,
                   size_t& capacity) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) capacity = bytes * 2;
  // Orphaning each frame lets the driver hand out fresh storage instead of waiting for the
  // frame still drawing from the old.
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void setColor(int loc, eng::Color c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

SceneRenderer::~SceneRenderer() {
  auto release = [](ShapeBuffers& s) {
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vertices);
    glDeleteBuffers(1, &s.instances);
    glDeleteBuffers(1, &s.indices);
  };
  for (auto& s : shapes_) release(s);
  for (auto& s : fine_) release(s);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteVertexArrays(1, &shadowVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &shadowInstances_);
  glDeleteBuffers(1, &particleVbo_);
}

// Points the instance attributes of the bound vertex array at the instance buffer from
// instance `first` on.
void SceneRenderer::pointInstances(size_t first) {
  const GLsizei stride = sizeof(MeshInstance);
  const size_t base = first * sizeof(MeshInstance);
  auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
  for (int k = 0; k < 4; ++k)
    glVertexAttribPointer(static_cast<GLuint>(2 + k), 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, model) + sizeof(float) * 4 * k));
  for (int k = 0; k < 3; ++k)
    glVertexAttribPointer(static_cast<GLuint>(6 + k), 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, normal) + sizeof(float) * 3 * k));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
  glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, unlit)));
}

bool SceneRenderer::init(std::string& error) {
  start();
  return finish(error);
}

bool SceneRenderer::ready() const {
  for (const auto& row : mesh_)
    for (const ShaderProgram& p : row)
      if (!p.ready()) return false;
  return skyProgram_.ready() && shadowProgram_.ready() && particleProgram_.ready();
}

bool SceneRenderer::finish(std::string& error) {
  for (auto& row : mesh_)
    for (ShaderProgram& p : row)
      if (!p.finish(error)) return false;
  if (!skyProgram_.finish(error) || !shadowProgram_.finish(error) ||
      !particleProgram_.finish(error))
    return false;
  auto meshUniforms = [](ShaderProgram& p) {
    return MeshUniforms{p.uniform("uViewProj"),   p.uniform("uEye"),     p.uniform("uLightDir"),
                        p.uniform("uLightColor"), p.uniform("uAmbient"), p.uniform("uFogColor"),
                        p.uniform("uFog"),        p.uniform("uTint")};
  };
  for (int fog = 0; fog < 2; ++fog)
    for (int tinted = 0; tinted < 2; ++tinted)
      meshU_[fog][tinted] = meshUniforms(mesh_[fog][tinted]);
  skyU_ = {skyProgram_.uniform("uInvViewRot"), skyProgram_.uniform("uTop"),
           skyProgram_.uniform("uHorizon"),    skyProgram_.uniform("uFogColor"),
           skyProgram_.uniform("uGrid"),       skyProgram_.uniform("uTint")};
  shadowU_ = {shadowProgram_.uniform("uViewProj"), shadowProgram_.uniform("uTint")};
  particleU_ = {particleProgram_.uniform("uViewProj"), particleProgram_.uniform("uTint")};
  return true;
}

void SceneRenderer::start() {
  // Fog per pixel or per vertex, each untinted (the cheapest, drawn but for a dimming) or tinted.
  for (int fog = 0; fog < 2; ++fog)
    for (int tinted = 0; tinted < 2; ++tinted) {
      std::string defines =
          std::string(fog ? "#define VERTEX_FOG\n" : "") + (tinted ? "#define TINT\n" : "");
      mesh_[fog][tinted].start("mesh", kMeshVertex, kMeshFragment, defines);
    }
  skyProgram_.start("sky", kSkyVertex, kSkyFragment,
                    "#define FOG_LINE " + std::to_string(kSkyFogLine) + "\n");
  shadowProgram_.start("shadow", kShadowVertex, kShadowFragment);
  particleProgram_.start("particle", kParticleVertex, kParticleFragment);

  auto upload = [&](ShapeBuffers& s, const std::vector<MeshVertex>& verts,
                    const std::vector<uint16_t>* indices = nullptr) {
    s.count = static_cast<int>(indices ? indices->size() : verts.size());
    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glGenBuffers(1, &s.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                 verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    glGenBuffers(1, &s.instances);
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    for (GLuint k = 2; k <= 10; ++k) {
      glEnableVertexAttribArray(k);
      glVertexAttribDivisor(k, 1);
    }
    pointInstances(0);
    if (indices) {
      glGenBuffers(1, &s.indices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices->size() * sizeof(uint16_t)), indices->data(),
                   GL_STATIC_DRAW);
    }
  };
  for (int i = 0; i < kMeshCount; ++i) {
    auto shape = static_cast<eng::MeshRenderer::Shape>(i / kDetailLevels);
    upload(shapes_[static_cast<size_t>(i)], buildShape(shape, i % kDetailLevels));
    FineMesh fine = buildFineShape(shape, i % kDetailLevels, kFineCells);
    if (!fine.indices.empty()) upload(fine_[static_cast<size_t>(i)], fine.vertices, &fine.indices);
  }

  glGenVertexArrays(1, &skyVao_);

  const float corners[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &shadowInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowBlob), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowBlob),
                        reinterpret_cast<void*>(offsetof(ShadowBlob, strength)));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, r)));
  glBindVertexArray(0);
}

void SceneRenderer::draw(const SceneList& list, const Viewport& viewport, eng::Color tint) {
  tint_ = tint;
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  const eng::Color& fog = list.look.fogColor;
  glClearColor(fog.r + (tint.r - fog.r) * tint.a, fog.g + (tint.g - fog.g) * tint.a,
               fog.b + (tint.b - fog.b) * tint.a, 1);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!list.hasCamera) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  eng::Mat4 viewProj = list.projection * list.view;
  auto setMeshUniforms = [&](ShaderProgram& program, const MeshUniforms& u) {
    program.use();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(u.eye, list.eye.x, list.eye.y, list.eye.z);
    const eng::Vec3& l = list.look.lightDirection;
    glUniform3f(u.lightDir, l.x, l.y, l.z);
    setColor(u.lightColor, list.look.lightColor);
    setColor(u.ambient, list.look.ambient);
    setColor(u.fogColor, fog);
    setTint(u.tint);
    glUniform2f(u.fog, list.look.fogStart, list.look.fogEnd);
  };
  const int tinted = tint.a > 0 ? 1 : 0;
  setMeshUniforms(mesh_[1][tinted], meshU_[1][tinted]);
  setMeshUniforms(mesh_[0][tinted], meshU_[0][tinted]);

  // Each shape's meshes nearest first, so that the depth test turns away most of what lies
  // behind them before it is shaded: first those whose fog is worked out per vertex, then the
  // large ones (the ground, walls, mountains) in triangles small enough for fog per vertex too,
  // and last any others too large for it, with their fog per pixel.
  const float fogStart = list.look.fogStart, fogEnd = list.look.fogEnd;
  for (size_t i = 0; i < shapes_.size(); ++i) {
    const auto& inst = list.instances[i];
    if (inst.empty()) continue;
    const auto shape = static_cast<eng::MeshRenderer::Shape>(i / kDetailLevels);
    order_.clear();
    size_t count[3] = {};
    for (const MeshInstance& m : inst) {
      const float* c = m.model;
      eng::Vec3 axes(glm::length(eng::Vec3(c[0], c[1], c[2])),
                     glm::length(eng::Vec3(c[4], c[5], c[6])),
                     glm::length(eng::Vec3(c[8], c[9], c[10])));
      float d = glm::distance(eng::Vec3(c[12], c[13], c[14]), list.eye);
      // Fog the same all over (nearer than where it starts, or all beyond where it is full)
      // is as right at the corners as anywhere.
      float reach = 0.5f * (axes.x + axes.y + axes.z);
      bool even = d + reach <= fogStart || d - reach >= fogEnd;
      bool small = even || std::max({axes.x, axes.y, axes.z}) <= kPixelFogSize;
      int kind = small ? 0 : fine_[i].count > 0 ? 1 : 2;
      order_.push_back({static_cast<float>(kind) * 1e9f + d, &m});
      ++count[kind];
    }
    std::sort(order_.begin(), order_.end(),
              [](const Ordered& a, const Ordered& b) { return a.key < b.key; });
    sorted_.clear();
    for (const Ordered& o : order_) sorted_.push_back(*o.instance);

    ShapeBuffers& s = shapes_[i];
    glBindVertexArray(s.vao);
    uploadDynamic(GL_ARRAY_BUFFER, s.instances, sorted_.size() * sizeof(MeshInstance),
                  sorted_.data(), s.capacity);
    // A plane has one side; seen from below it should still show.
    if (shape == eng::MeshRenderer::Shape::Plane) glDisable(GL_CULL_FACE);
    size_t first = 0;
    for (int kind = 0; kind < 3; ++kind) {
      if (count[kind] == 0) continue;
      const ShapeBuffers& mesh = kind == 1 ? fine_[i] : s;
      mesh_[kind == 2 ? 0 : 1][tinted].use();
      glBindVertexArray(mesh.vao);
      glBindBuffer(GL_ARRAY_BUFFER, s.instances);
      pointInstances(first);
      const auto n = static_cast<GLsizei>(count[kind]);
      if (mesh.indices)
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, n);
      else
        glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, n);
      first += count[kind];
    }
    glEnable(GL_CULL_FACE);
  }
  glDisable(GL_CULL_FACE);

  drawSky(list);
  drawShadows(list);
  drawParticles(list);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::setTint(int location) const {
  glUniform4f(location, tint_.r, tint_.g, tint_.b, tint_.a);
}

void SceneRenderer::drawSky(const SceneList& list) {
  eng::Mat4 viewRot = list.view;
  viewRot[3] = eng::Vec4(0, 0, 0, 1);
  eng::Mat4 inv = glm::inverse(list.projection * viewRot);
  // Rows whose every corner looks below the fog line are the fog's colour, which the clear has
  // already put there: the grid starts at the lowest row that shows any sky. The test is the
  // vertex shader's own, so what is left out is exactly what it would have drawn.
  auto belowFog = [&](int row) {
    for (int x = 0; x <= kSkyColumns; ++x) {
      eng::Vec2 p(static_cast<float>(x) / kSkyColumns * 2 - 1,
                  static_cast<float>(row) / kSkyRows * 2 - 1);
      eng::Vec4 d = inv * eng::Vec4(p, 1, 1);
      if (glm::normalize(eng::Vec3(d)).y > -kSkyFogLine) return false;
    }
    return true;
  };
  int first = 0;
  while (first < kSkyRows && belowFog(first) && belowFog(first + 1)) ++first;
  if (first == kSkyRows) return;
  skyProgram_.use();
  glUniformMatrix4fv(skyU_.invViewRot, 1, GL_FALSE, glm::value_ptr(inv));
  setColor(skyU_.top, list.look.skyTop);
  setColor(skyU_.horizon, list.look.skyHorizon);
  setColor(skyU_.fogColor, list.look.fogColor);
  glUniform2i(skyU_.grid, kSkyColumns, kSkyRows);
  setTint(skyU_.tint);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  const int perRow = kSkyColumns * 6;
  glDrawArrays(GL_TRIANGLES, first * perRow, (kSkyRows - first) * perRow);
}

void SceneRenderer::drawShadows(const SceneList& list) {
  if (list.shadows.empty()) return;
  eng::Mat4 viewProj = list.projection * list.view;
  shadowProgram_.use();
  glUniformMatrix4fv(shadowU_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  setTint(shadowU_.tint);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // The blobs lie on the ground: pull them toward the camera so the ground never wins.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2, -8);
  glBindVertexArray(shadowVao_);
  uploadDynamic(GL_ARRAY_BUFFER, shadowInstances_, list.shadows.size() * sizeof(ShadowBlob),
                list.shadows.data(), shadowCapacity_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.shadows.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawParticles(const SceneList& list) {
  if (list.particles.empty()) return;
  eng::Mat4 viewProj = list.projection * list.view;
  particleProgram_.use();
  glUniformMatrix4fv(particleU_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  setTint(particleU_.tint);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVao_);
  uploadDynamic(GL_ARRAY_BUFFER, particleVbo_, list.particles.size() * sizeof(ParticleVertex),
                list.particles.data(), particleCapacity_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.particles.size()));
  glDisable(GL_BLEND);
}

}  // namespace render
