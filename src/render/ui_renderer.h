#pragma once
// The UI pass: every quad of a UiList in one vertex buffer, the sprite shapes drawn by the
// fragment shader, texts from the text cache; one draw call per run of items that share a
// texture.
#include <string>
#include <vector>

#include "render/shader.h"
#include "render/text_cache.h"
#include "render/ui_list.h"
#include "render/viewport.h"

namespace render {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(std::string& error);
  // Draws over what is on screen; the list's pixels count from the viewport's corner.
  void draw(const UiList& list, TextCache& text, const Viewport& viewport);

 private:
  struct Vertex {
    float x, y, lx, ly, hx, hy;
    float r, g, b, a;
    float ar, ag, ab, aa;
    float shape, variant, unit;
  };
  static constexpr int kVariants = 4;
  static int variantOf(UiShape shape);
  ShaderProgram programs_[kVariants];
  int screenU_[kVariants] = {}, texU_[kVariants] = {};
  unsigned vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace render
