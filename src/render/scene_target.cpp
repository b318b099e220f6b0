/*
 * Keeps an offscreen colour texture and depth buffer for a frame to be drawn into, then stretches
 * the texture over a viewport of the window. After init has built the stretch program, each frame
 * runs begin, the scene's own draws, then end. The buffers last from frame to frame and are remade
 * only after a change of size or a release; a zero framebuffer_ marks that there are none.
 */
#include "render/scene_target.h"

#include <algorithm>
#include <cmath>

#include "render/gl.h"

namespace render {

namespace {
// One triangle over the whole viewport, its texture coordinates 0 to 1 across it. A draw, not
// a blit: software drivers take a scaled blit's slow path, and a textured draw is their fastest.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";
}  // namespace

int scaledSize(int full, float scale) {
  // Rounds to the nearest pixel: 1001 at 0.5 is 500.5 and gives 501, while 3 at 0.1 rounds to 0
  // and is raised to 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(full) * scale)));
}

SceneTarget::~SceneTarget() {
  release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SceneTarget::init(std::string& error) {
  if (!stretch_.build("stretch", kStretchVertex, kStretchFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  return true;
}

void SceneTarget::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names let this run twice and tell begin to build anew; stretch_ and vao_ stay, so no
  // second init is needed.
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool SceneTarget::begin(int width, int height) {
  if (framebuffer_ && (width != width_ || height != height_)) release();
  if (!framebuffer_) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, color_);
#if defined(__EMSCRIPTEN__)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#endif
    // The default minifying filter wants mipmaps, and without them this texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      // Also zeroes the refused names, so the next begin tries again from nothing.
      release();
      return false;
    }
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void SceneTarget::end(const Viewport& onto) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(onto.x, onto.y, onto.width, onto.height);
  // These stay off afterwards; whatever draws next turns on what it needs.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  stretch_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(stretch_.uniform("uScene"), 0);
  glBindVertexArray(vao_);
  // Vertex ids 0 to 3 become the corners (-1,-1), (1,-1), (-1,1) and (1,1), so vao_ carries no
  // attributes, yet a core profile still needs one bound.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

}  // namespace render
