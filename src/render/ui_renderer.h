#pragma once
// The UI pass: every quad of a UiList in one vertex buffer, the sprite shapes drawn by the
// fragment shader (one program a shape), texts from the text cache, icons from textures their
// field (made from the descriptions handed to init) is baked into once; one draw call per run of
// items that share a program and a texture.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/icon_shape.h"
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

  // icons: the descriptions an icon's variant numbers, from 0.
  bool init(std::string& error, std::span<const eng::IconShape> icons);
  // The same in two halves (see ShaderProgram::start).
  void start(std::span<const eng::IconShape> icons);
  bool ready() const;
  bool finish(std::string& error);
  // Bakes the list's new icons into the shared icon texture: called before the frame's
  // drawing starts, so that switching to it makes the renderer finish nothing half drawn.
  void prepare(const UiList& list);
  // Draws over what is on screen; the list's pixels count from the viewport's corner.
  void draw(const UiList& list, TextCache& text, const Viewport& viewport);
  // A software renderer compiles a program's code for the state it is drawn with at its first
  // draw, which would fall on a frame of play (the first outlined word, the first icon). Draws
  // the next program not drawn yet once, with its state and the kind of texture it reads, clear,
  // into the viewport's corner pixel (left as it was); false once all have been.
  bool warmUp(const Viewport& viewport);

 private:
  struct Vertex {
    float x, y, lx, ly, hx, hy;
    float r, g, b, a;
    float ar, ag, ab, aa;
    float shape, variant, unit;
    float tr, tg, tb, ta;
  };
  // A program for each shape by its number (the icon's draws from its baked texture), then the
  // one that bakes an icon.
  static constexpr int kBake = static_cast<int>(UiShape::OutlinedText) + 1;
  static constexpr int kPrograms = kBake + 1;
  static constexpr size_t kIconsKept = 64;
  struct IconKey {
    // Icon number; half size and the corner's place within its pixel, in sixteenths of a pixel.
    int code, halfX, halfY, atX, atY;
    bool operator==(const IconKey&) const = default;
  };
  struct Icon {
    unsigned texture = 0;
    int width = 0, height = 0;
    int x = 0, y = 0;                // where in the texture
    int textureW = 0, textureH = 0;  // the texture's size
    float atX = 0, atY = 0;
    long lastFrame = 0;
  };
  // The baked icon for an item, baking it first if needed.
  const Icon& icon(const UiItem& item);
  static void makeTexture(unsigned texture, int width, int height);
  // A place in the shared icon texture (shelves, bottom up); false when it is full.
  bool place(int width, int height, int& x, int& y);
  void clearAtlas();
  // The shared icon texture's side: small at first (most screens bake a few icons, or none),
  // doubled up to the largest when a screen fills it.
  static constexpr int kAtlasFirst = 512, kAtlasMost = 1024;
  int atlasSide_ = kAtlasFirst;
  unsigned atlas_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  void pushQuad(const UiItem& item, const eng::Vec2 (&corner)[4], const eng::Vec2 (&local)[4]);
  ShaderProgram programs_[kPrograms];
  int screenU_[kPrograms] = {}, texU_[kPrograms] = {};
  std::vector<std::pair<IconKey, Icon>> icons_;
  long frame_ = 0;
  unsigned vao_ = 0, vbo_ = 0, fbo_ = 0;
  size_t capacity_ = 0;
  std::vector<Vertex> vertices_;
  bool drawn_[kPrograms] = {};
};

}  // namespace render
