#include "render/ui_list.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A quad from a rectangle {x, y, w, h} in the space that `m` maps to pixels.
void placeQuad(UiItem& item, const eng::Mat4& m, Vec4 r, float fill) {
  float w = r.z * fill;
  Vec2 lo(r.x, r.y), hi(r.x + w, r.y + r.w);
  auto at = [&](float x, float y) { return Vec2(m * Vec4(x, y, 0, 1)); };
  item.corner[0] = at(lo.x, lo.y);
  item.corner[1] = at(lo.x, hi.y);
  item.corner[2] = at(hi.x, hi.y);
  item.corner[3] = at(hi.x, lo.y);
  float ux = glm::length(Vec2(m[0])), uy = glm::length(Vec2(m[1]));
  item.half = {r.z * ux / 2, r.w * uy / 2};
  float left = -item.half.x, right = left + w * ux;
  item.local[0] = {left, -item.half.y};
  item.local[1] = {left, item.half.y};
  item.local[2] = {right, item.half.y};
  item.local[3] = {right, -item.half.y};
  item.unit = uy;
}

UiShape shapeOf(const eng::Sprite* s) {
  return s ? static_cast<UiShape>(static_cast<int>(s->shape)) : UiShape::Rect;
}

// Text inside the rectangle r of the space `m` maps to pixels. The raster size follows the
// canvas scale in quarter steps of the element's own scale, so a text that grows or shrinks
// under a tween reuses a few cached sizes instead of rendering anew every frame.
void placeText(UiList& out, const eng::Mat4& m, Vec4 r, const std::string& str, float fontSize,
               float canvasScale, bool bold, Color color, eng::Text::Align align,
               const MeasureText& measure, float outlineWidth = 0, Color outline = {}) {
  float ux = glm::length(Vec2(m[0])), uy = glm::length(Vec2(m[1]));
  if (str.empty() || fontSize <= 0 || ux <= 1e-4f || uy <= 1e-4f || color.a <= 0.002f) return;
  float rest = std::max(canvasScale, 1e-3f);
  float quantised = std::max(0.25f, std::ceil(uy / rest * 4 - 1e-3f) / 4);
  float drawScale = uy / (rest * quantised);
  int px = std::max(1, static_cast<int>(std::lround(fontSize * rest * quantised)));
  int w = 0, h = 0;
  measure(str, px, bold, w, h);
  if (w <= 0 || h <= 0) return;
  // Never clipped: a text too big for its rectangle is drawn smaller.
  float availW = r.z * ux, availH = r.w * uy * 1.1f;
  float fit = std::min({1.0f, availW / (w * drawScale), availH / (h * drawScale)});
  if (fit < 1) {
    px = std::max(1, static_cast<int>(std::floor(px * fit)));
    measure(str, px, bold, w, h);
    // Rounding down the size may still leave a pixel too many: scale what remains.
    drawScale *= std::min(
        {1.0f, availW / std::max(1.0f, w * drawScale), availH / std::max(1.0f, h * drawScale)});
  }
  float tw = w * drawScale / ux, th = h * drawScale / uy;  // in the rectangle's units
  // The outline in raster pixels, in proportion to the size the text is rastered at; the quad
  // grows by it on every side.
  int opx = outlineWidth > 0
                ? std::max(1, static_cast<int>(std::lround(outlineWidth / fontSize * px)))
                : 0;
  float padX = opx * drawScale / ux, padY = opx * drawScale / uy;
  float x0 = align == eng::Text::Align::Left    ? r.x
             : align == eng::Text::Align::Right ? r.x + r.z - tw
                                                : r.x + (r.z - tw) / 2;
  float y0 = r.y + (r.w - th) / 2;
  UiItem item;
  item.shape = opx > 0 ? UiShape::OutlinedText : UiShape::Text;
  item.color = color;
  item.accent = outline;
  item.text = static_cast<int>(out.texts.size());
  auto at = [&](float x, float y) { return Vec2(m * Vec4(x, y, 0, 1)); };
  item.corner[0] = at(x0 - padX, y0 - padY);
  item.corner[1] = at(x0 - padX, y0 + th + padY);
  item.corner[2] = at(x0 + tw + padX, y0 + th + padY);
  item.corner[3] = at(x0 + tw + padX, y0 - padY);
  // Unscaled, unturned text lands on whole pixels so it stays sharp.
  if (std::abs(drawScale - 1) < 1e-3f && std::abs(m[0].y) < 1e-5f && std::abs(m[1].x) < 1e-5f) {
    Vec2 snap = glm::round(item.corner[0]) - item.corner[0];
    for (auto& c : item.corner) c += snap;
  }
  // Texture coordinates ride in `local`: rows run top down.
  item.local[0] = {0, 1};
  item.local[1] = {0, 0};
  item.local[2] = {1, 0};
  item.local[3] = {1, 1};
  item.unit = uy;
  out.items.push_back(item);
  out.texts.push_back({str, px, bold, opx});
}

// The keyboard's and gamepad's focus ring.
const Color kFocusRing{1, 0.93f, 0.35f, 1}, kFocusEdge{0.06f, 0.05f, 0.1f, 0.9f};

// The product of the drawing-only alphas of o and its parents.
float drawAlphaOf(const eng::SceneObject& o) {
  float a = 1;
  for (const eng::SceneObject* p = &o; p; p = p->parent())
    if (const auto* rt = p->get<eng::RectTransform>()) a *= rt->drawAlpha;
  return std::clamp(a, 0.0f, 1.0f);
}

// How far the drawing-only positions of o and its parents move it, in world units.
Vec3 drawShiftOf(const eng::SceneObject& o) {
  Vec3 shift{0, 0, 0};
  for (const eng::SceneObject* p = &o; p; p = p->parent()) {
    const auto* rt = p->get<eng::RectTransform>();
    if (!rt || !rt->drawAt) continue;
    Vec2 d = *rt->drawAt - rt->anchoredPosition();
    eng::Vec4 w = p->parent() ? p->parent()->transform().localToWorld() * eng::Vec4(d, 0, 0)
                              : eng::Vec4(d, 0, 0);
    shift += Vec3(w);
  }
  return shift;
}

}  // namespace

void collectUi(eng::Scene& scene, const eng::Screen& screen, const MeasureText& measure,
               UiList& out) {
  for (eng::Canvas* canvas : eng::EventSystem::canvases(scene)) {
    canvas->fit(screen);
    float canvasScale = canvas->scaleFactor();
    eng::EventSystem::forEachDrawable(*canvas, [&](eng::SceneObject& o, eng::Graphic& g) {
      const auto* rt = o.get<eng::RectTransform>();
      if (!rt) return;
      Color color = g.color();
      color.a *= drawAlphaOf(o);
      if (color.a <= 0.002f) return;
      eng::Mat4 m = o.transform().localToWorld();
      if (Vec3 shift = drawShiftOf(o); shift != Vec3(0, 0, 0))
        m = glm::translate(eng::Mat4(1), shift) * m;
      Vec4 r = rt->rect();
      if (auto* image = dynamic_cast<eng::Image*>(&g)) {
        float fill = image->filled ? image->fillAmount() : 1.0f;
        if (fill <= 0) return;
        UiItem item;
        item.shape = shapeOf(image->sprite);
        if (image->sprite) {
          item.variant = image->sprite->variant;
          item.accent = times(image->sprite->accent, color);
          color = times(image->sprite->color, color);
        }
        // A button that takes no presses shows it: its own image is dimmed.
        if (const auto* button = o.get<eng::Button>(); button && !button->interactable)
          color = {color.r * 0.5f, color.g * 0.5f, color.b * 0.55f, color.a};
        item.color = color;
        placeQuad(item, m, r, fill);
        if (item.half.x < 0.01f || item.half.y < 0.01f) return;
        out.items.push_back(item);
      } else if (auto* text = dynamic_cast<eng::Text*>(&g)) {
        placeText(out, m, r, text->text, text->fontSize, canvasScale, text->bold, color,
                  text->align, measure, text->outlineWidth, text->outlineColor);
      }
    });
  }
  addFocusRing(scene, out);
}

void addFocusRing(eng::Scene& scene, UiList& out) {
  if (!eng::EventSystem::exists()) return;
  eng::SceneObject* f = eng::EventSystem::current().focused();
  if (!f || &f->scene() != &scene || !f->activeInHierarchy()) return;
  const auto* rt = f->get<eng::RectTransform>();
  const eng::Canvas* canvas = eng::Canvas::of(*f);
  if (!rt || !canvas) return;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const eng::Vec3& c : rt->worldCorners()) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  // A bright frame just outside the button, edged in dark so it reads on any plate or scene.
  const float unit = canvas->scaleFactor();
  const float gap = 6 * unit, width = 6 * unit, edge = 2 * unit;
  auto frame = [&](float out0, float thick, Color color) {
    float ax = x0 - out0, ay = y0 - out0, bx = x1 + out0, by = y1 + out0;
    addShape(out, {ax, ay, bx - ax, thick}, UiShape::Rect, color, unit);
    addShape(out, {ax, by - thick, bx - ax, thick}, UiShape::Rect, color, unit);
    addShape(out, {ax, ay + thick, thick, by - ay - 2 * thick}, UiShape::Rect, color, unit);
    addShape(out, {bx - thick, ay + thick, thick, by - ay - 2 * thick}, UiShape::Rect, color, unit);
  };
  frame(gap + width + edge, width + 2 * edge, kFocusEdge);
  frame(gap + width, width, kFocusRing);
}

namespace {

bool coversScreen(const UiItem& item, float width, float height) {
  if (item.shape != UiShape::Rect) return false;
  const Vec2* c = item.corner;
  // Upright (bottom left, top left, top right, bottom right) and reaching every edge.
  bool upright = std::abs(c[0].x - c[1].x) < 1e-3f && std::abs(c[2].x - c[3].x) < 1e-3f &&
                 std::abs(c[0].y - c[3].y) < 1e-3f && std::abs(c[1].y - c[2].y) < 1e-3f;
  return upright && std::min(c[0].x, c[2].x) <= 0 && std::min(c[0].y, c[1].y) <= 0 &&
         std::max(c[0].x, c[2].x) >= width && std::max(c[0].y, c[1].y) >= height;
}

// The tint that does `over` after `under`: mixing toward one colour and then another.
Color afterTint(Color under, Color over) {
  float a = 1 - (1 - under.a) * (1 - over.a);
  if (a <= 0) return {0, 0, 0, 0};
  float u = under.a * (1 - over.a) / a, o = over.a / a;
  return {under.r * u + over.r * o, under.g * u + over.g * o, under.b * u + over.b * o, a};
}

}  // namespace

Color foldScreenCovers(UiList& list, float width, float height) {
  // From the top of the list down, gathering the covers met so far.
  Color tint{0, 0, 0, 0};
  size_t kept = list.items.size();
  for (size_t i = list.items.size(); i-- > 0;) {
    UiItem& item = list.items[i];
    if (coversScreen(item, width, height)) {
      Color c = item.color;
      tint = afterTint({c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f)}, tint);
      item.color.a = -1;  // taken out below
      --kept;
    } else if (tint.a > 0) {
      item.tint = afterTint(item.tint, tint);
    }
  }
  if (kept != list.items.size())
    list.items.erase(std::remove_if(list.items.begin(), list.items.end(),
                                    [](const UiItem& it) { return it.color.a < 0; }),
                     list.items.end());
  return tint;
}

void addShape(UiList& out, PixelRect r, UiShape shape, Color color, float unit, Color accent,
              int variant) {
  UiItem item;
  item.shape = shape;
  item.variant = variant;
  item.color = color;
  item.accent = accent;
  eng::Mat4 m(1);
  placeQuad(item, m, {r.x, r.y, r.w, r.h}, 1);
  item.unit = unit;
  out.items.push_back(item);
}

void addText(UiList& out, PixelRect r, const std::string& text, int pixelSize, bool bold,
             Color color, eng::Text::Align align, const MeasureText& measure) {
  placeText(out, eng::Mat4(1), {r.x, r.y, r.w, r.h}, text, static_cast<float>(pixelSize), 1, bold,
            color, align, measure);
}

}  // namespace render
