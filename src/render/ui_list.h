#pragma once
// What the UI pass draws this frame, gathered from the canvases without touching the GPU:
// quads in drawable pixels (origin bottom left), each a procedural sprite shape or a text.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace render {

// The sprite shapes in their order, then text, and text with an outline (in `accent`).
enum class UiShape : int {
  Rect,
  RoundedRect,
  Circle,
  Ring,
  Check,
  Coin,
  Star,
  Bar,
  Icon,
  Text,
  OutlinedText
};

struct UiItem {
  UiShape shape = UiShape::Rect;
  int variant = 0;
  // Corners: bottom left, top left, top right, bottom right.
  eng::Vec2 corner[4];
  // Each corner's position relative to the rectangle's centre, in pixels, and the rectangle's
  // half size: the shapes are drawn from these.
  eng::Vec2 local[4];
  eng::Vec2 half{0, 0};
  float unit = 1;  // pixels per canvas unit
  eng::Color color, accent;
  // Mixed into the drawn colour by its alpha: the full-screen rectangles drawn over the item,
  // folded into it (see foldScreenCovers).
  eng::Color tint{0, 0, 0, 0};
  int text = -1;  // index into UiList::texts for Text items
};

struct UiText {
  std::string text;
  int pixelSize = 0;
  bool bold = false;
  int outline = 0;  // pixels of outline around the glyphs, in the texture
};

struct UiList {
  std::vector<UiItem> items;
  std::vector<UiText> texts;
  void clear() {
    items.clear();
    texts.clear();
  }
};

using MeasureText =
    std::function<void(const std::string& text, int pixelSize, bool bold, int& w, int& h)>;

// Fits every canvas to the screen and adds its drawables in draw order.
void collectUi(eng::Scene& scene, const eng::Screen& screen, const MeasureText& measure,
               UiList& out);
// The focus ring of the menu keys around the focused button, over everything (collectUi adds it).
void addFocusRing(eng::Scene& scene, UiList& out);

// A plain rectangle over the whole screen (the dimming under a panel) costs a blend of every
// pixel. Each is taken out of the list and folded into what it covers instead: the items before
// it get its colour in their tint, and the returned tint is for what lies under the whole list
// (the scene), so the picture is the same. A list of width x height pixels.
eng::Color foldScreenCovers(UiList& list, float width, float height);

// Overlay drawing in pixels: an axis-aligned rectangle (x, y from the bottom left).
struct PixelRect {
  float x, y, w, h;
  bool contains(eng::Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};
void addShape(UiList& out, PixelRect r, UiShape shape, eng::Color color, float unit,
              eng::Color accent = {0, 0, 0, 1}, int variant = 0);
// Text fitted inside r (shrunk to fit), at most `pixelSize` high.
void addText(UiList& out, PixelRect r, const std::string& text, int pixelSize, bool bold,
             eng::Color color, eng::Text::Align align, const MeasureText& measure);

}  // namespace render
