#include "render/scene_renderer.h"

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
out vec3 vWorld;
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
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float f = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(vColor, uFogColor, f * f * (3.0 - 2.0 * f)), 1.0);
}
)";

// One triangle over the whole screen at the far plane: drawn after the scene, it fills only
// what nothing else covered.
const char* kSkyVertex = R"(
uniform mat4 uInvViewRot;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vRay = (uInvViewRot * vec4(p, 1.0, 1.0)).xyz;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vRay);
  vec3 c = mix(uHorizon, uTop, pow(smoothstep(0.0, 0.55, d.y), 0.75));
  c = mix(c, uFogColor, smoothstep(0.05, -0.05, d.y));
  fragColor = vec4(c, 1.0);
}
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
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = (1.0 - smoothstep(0.45, 1.0, r)) * 0.42 * vStrength;
  fragColor = vec4(0.05, 0.04, 0.06, a);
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
out vec4 fragColor;
void main() {
  float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, length(vUv)));
  fragColor = vec4(vColor.rgb, a);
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
  for (auto& s : shapes_) {
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vertices);
    glDeleteBuffers(1, &s.instances);
  }
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteVertexArrays(1, &shadowVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &shadowInstances_);
  glDeleteBuffers(1, &particleVbo_);
}

bool SceneRenderer::init(std::string& error) {
  if (!meshProgram_.build("mesh", kMeshVertex, kMeshFragment, error) ||
      !skyProgram_.build("sky", kSkyVertex, kSkyFragment, error) ||
      !shadowProgram_.build("shadow", kShadowVertex, kShadowFragment, error) ||
      !particleProgram_.build("particle", kParticleVertex, kParticleFragment, error))
    return false;
  meshU_ = {meshProgram_.uniform("uViewProj"), meshProgram_.uniform("uEye"),
            meshProgram_.uniform("uLightDir"), meshProgram_.uniform("uLightColor"),
            meshProgram_.uniform("uAmbient"),  meshProgram_.uniform("uFogColor"),
            meshProgram_.uniform("uFog")};
  skyU_ = {skyProgram_.uniform("uInvViewRot"), skyProgram_.uniform("uTop"),
           skyProgram_.uniform("uHorizon"), skyProgram_.uniform("uFogColor")};
  shadowU_ = {shadowProgram_.uniform("uViewProj")};
  particleU_ = {particleProgram_.uniform("uViewProj")};

  for (int i = 0; i < kMeshCount; ++i) {
    ShapeBuffers& s = shapes_[static_cast<size_t>(i)];
    std::vector<MeshVertex> verts =
        buildShape(static_cast<eng::MeshRenderer::Shape>(i / kDetailLevels), i % kDetailLevels);
    s.count = static_cast<int>(verts.size());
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
    const GLsizei stride = sizeof(MeshInstance);
    for (int k = 0; k < 4; ++k) {
      glEnableVertexAttribArray(static_cast<GLuint>(2 + k));
      glVertexAttribPointer(
          static_cast<GLuint>(2 + k), 4, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(offsetof(MeshInstance, model) + sizeof(float) * 4 * k));
      glVertexAttribDivisor(static_cast<GLuint>(2 + k), 1);
    }
    for (int k = 0; k < 3; ++k) {
      glEnableVertexAttribArray(static_cast<GLuint>(6 + k));
      glVertexAttribPointer(
          static_cast<GLuint>(6 + k), 3, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(offsetof(MeshInstance, normal) + sizeof(float) * 3 * k));
      glVertexAttribDivisor(static_cast<GLuint>(6 + k), 1);
    }
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(9, 1);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, unlit)));
    glVertexAttribDivisor(10, 1);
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
  return true;
}

void SceneRenderer::draw(const SceneList& list, const Viewport& viewport) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  const eng::Color& fog = list.look.fogColor;
  glClearColor(fog.r, fog.g, fog.b, 1);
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
  meshProgram_.use();
  glUniformMatrix4fv(meshU_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(meshU_.eye, list.eye.x, list.eye.y, list.eye.z);
  const eng::Vec3& l = list.look.lightDirection;
  glUniform3f(meshU_.lightDir, l.x, l.y, l.z);
  setColor(meshU_.lightColor, list.look.lightColor);
  setColor(meshU_.ambient, list.look.ambient);
  setColor(meshU_.fogColor, fog);
  glUniform2f(meshU_.fog, list.look.fogStart, list.look.fogEnd);
  for (size_t i = 0; i < shapes_.size(); ++i) {
    const auto& inst = list.instances[i];
    if (inst.empty()) continue;
    ShapeBuffers& s = shapes_[i];
    glBindVertexArray(s.vao);
    uploadDynamic(GL_ARRAY_BUFFER, s.instances, inst.size() * sizeof(MeshInstance), inst.data(),
                  s.capacity);
    // A plane has one side; seen from below it should still show.
    if (static_cast<eng::MeshRenderer::Shape>(i / kDetailLevels) == eng::MeshRenderer::Shape::Plane)
      glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, s.count, static_cast<GLsizei>(inst.size()));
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

void SceneRenderer::drawSky(const SceneList& list) {
  eng::Mat4 viewRot = list.view;
  viewRot[3] = eng::Vec4(0, 0, 0, 1);
  eng::Mat4 inv = glm::inverse(list.projection * viewRot);
  skyProgram_.use();
  glUniformMatrix4fv(skyU_.invViewRot, 1, GL_FALSE, glm::value_ptr(inv));
  setColor(skyU_.top, list.look.skyTop);
  setColor(skyU_.horizon, list.look.skyHorizon);
  setColor(skyU_.fogColor, list.look.fogColor);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::drawShadows(const SceneList& list) {
  if (list.shadows.empty()) return;
  eng::Mat4 viewProj = list.projection * list.view;
  shadowProgram_.use();
  glUniformMatrix4fv(shadowU_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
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
