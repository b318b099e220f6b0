#pragma once
// Where the 3D scene is drawn when it is drawn at fewer pixels than the canvas's: an offscreen
// colour texture and depth buffer, stretched onto the canvas with linear filtering afterwards.
// At the full scale the scene is drawn straight to the window and no target exists.
#include <string>

#include "render/shader.h"
#include "render/viewport.h"

namespace render {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Builds the program that stretches the target; false with the reason on failure.
  bool init(std::string& error);
  // Makes the target `width` x `height` pixels (kept from the frame before when it already is)
  // and binds it for drawing; false when the driver refuses it (the caller then draws straight
  // to the window).
  bool begin(int width, int height);
  // Binds the window again and draws the target over `onto` (window pixels).
  void end(const Viewport& onto);
  // Gives the buffers back (the scale went back to full).
  void release();

 private:
  ShaderProgram stretch_;
  unsigned vao_ = 0;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

// The size of a `scale` share of `full` pixels, at least one.
int scaledSize(int full, float scale);

}  // namespace render
