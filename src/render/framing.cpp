#include "render/framing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

namespace {

struct Span {
  float a, b;
};

// How a box of bw x bh pixels centred at (cx, cy) goes into r: its scale and new centre.
struct Fit {
  float scale = 0, x = 0, y = 0, move = 0;
};

// A box framed in a free part grows by at most this much to fill it.
constexpr float kMostGrowth = 1.25f;
// Seconds for the framing to go about two thirds of the way to a new place.
constexpr double kFramingEase = 0.12;

// The box goes to the middle of the rectangle's height, so the space above and below it is
// shared; sideways it moves no further than it must.
Fit fitInto(const FreeRect& r, float bw, float bh, float cx, float cy) {
  Fit f;
  f.scale = std::min({kMostGrowth, (r.x1 - r.x0) / bw, (r.y1 - r.y0) / bh});
  // A side the box fills to the pixel takes the rectangle's middle (no clamp with its ends
  // crossed by a rounding).
  auto place = [](float c, float lo, float hi) {
    return lo <= hi ? std::clamp(c, lo, hi) : (lo + hi) / 2;
  };
  float hw = f.scale * bw / 2;
  f.x = place(cx, r.x0 + hw, r.x1 - hw);
  f.y = (r.y0 + r.y1) / 2;
  f.move = std::hypot(f.x - cx, f.y - cy);
  return f;
}

FreeRect boundsOf(const UiItem& item) {
  FreeRect c{1e9f, 1e9f, -1e9f, -1e9f};
  for (const eng::Vec2& p : item.corner) {
    c.x0 = std::min(c.x0, p.x), c.x1 = std::max(c.x1, p.x);
    c.y0 = std::min(c.y0, p.y), c.y1 = std::max(c.y1, p.y);
  }
  return c;
}

}  // namespace

bool largestFreeFor(const UiList& ui, float width, float height, float margin, FreeRect box,
                    FreeRect& out) {
  const float left = margin, right = width - margin, bottom = margin, top = height - margin;
  if (right <= left || top <= bottom) return false;
  static thread_local std::vector<FreeRect> covers;
  static thread_local std::vector<float> lows, highs;
  static thread_local std::vector<Span> spans;
  covers.clear();
  for (const UiItem& item : ui.items) {
    FreeRect c = boundsOf(item);
    // A shade over the whole frame leaves the picture seen through it.
    if (c.x0 <= 0 && c.y0 <= 0 && c.x1 >= width && c.y1 >= height) continue;
    c = {c.x0 - margin, c.y0 - margin, c.x1 + margin, c.y1 + margin};
    if (c.x1 <= left || c.x0 >= right || c.y1 <= bottom || c.y0 >= top) continue;
    covers.push_back(c);
  }
  // A largest free rectangle rests its foot on the frame's edge or an item's top, and its head
  // under the frame's edge or an item's foot.
  lows.assign(1, bottom);
  highs.assign(1, top);
  for (const FreeRect& c : covers) {
    if (c.y1 > bottom && c.y1 < top) lows.push_back(c.y1);
    if (c.y0 > bottom && c.y0 < top) highs.push_back(c.y0);
  }
  std::sort(lows.begin(), lows.end());
  lows.erase(std::unique(lows.begin(), lows.end()), lows.end());
  std::sort(highs.begin(), highs.end());
  highs.erase(std::unique(highs.begin(), highs.end()), highs.end());

  const float bw = std::max(box.x1 - box.x0, 1e-3f), bh = std::max(box.y1 - box.y0, 1e-3f);
  const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  bool found = false;
  Fit best;
  auto consider = [&](const FreeRect& r) {
    Fit f = fitInto(r, bw, bh, cx, cy);
    // Nearly the same size: the shorter move wins, so the picture does not hop for a pixel.
    bool better = !found || f.scale > best.scale + 0.02f ||
                  (f.scale >= best.scale - 0.02f && f.move < best.move);
    if (better) found = true, best = f, out = r;
  };
  for (float y0 : lows)
    for (float y1 : highs) {
      if (y1 <= y0) continue;
      spans.clear();
      for (const FreeRect& c : covers)
        if (c.y0 < y1 && c.y1 > y0) spans.push_back({c.x0, c.x1});
      std::sort(spans.begin(), spans.end(), [](Span p, Span q) { return p.a < q.a; });
      float x = left;
      for (const Span& s : spans) {
        if (s.a > x) consider({x, y0, std::min(s.a, right), y1});
        x = std::max(x, s.b);
        if (x >= right) break;
      }
      if (x < right) consider({x, y0, right, y1});
    }
  return found;
}

bool keptBounds(const SceneList& list, float width, float height, FreeRect& out) {
  out = {1e9f, 1e9f, -1e9f, -1e9f};
  eng::Mat4 pv = list.projection * list.view;
  bool any = false;
  for (const eng::Vec3& p : list.kept) {
    eng::Vec4 c = pv * eng::Vec4(p, 1);
    if (c.w <= 1e-4f) continue;
    float x = (c.x / c.w + 1) / 2 * width, y = (c.y / c.w + 1) / 2 * height;
    out.x0 = std::min(out.x0, x), out.x1 = std::max(out.x1, x);
    out.y0 = std::min(out.y0, y), out.y1 = std::max(out.y1, y);
    any = true;
  }
  return any;
}

void keepClearOf(SceneList& list, const UiList& ui, float width, float height, float unit,
                 double easeSeconds) {
  if (!list.hasCamera || !list.camera || width <= 0 || height <= 0) return;
  // In device coordinates p' = n + s (p - c): a scale about the box's centre and a move, applied
  // after the divide (clip x += k w). Unframed: s 1, k 0.
  float s = 1;
  eng::Vec2 k{0, 0};
  FreeRect box, free;
  if (list.keepClearOfUi && keptBounds(list, width, height, box) &&
      largestFreeFor(ui, width, height, 10 * unit, box, free)) {
    const float bw = std::max(box.x1 - box.x0, 1e-3f), bh = std::max(box.y1 - box.y0, 1e-3f);
    const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    Fit f = fitInto(free, bw, bh, cx, cy);
    auto ndc = [](float v, float size) { return v / size * 2 - 1; };
    s = f.scale;
    k = {ndc(f.x, width) - s * ndc(cx, width), ndc(f.y, height) - s * ndc(cy, height)};
  }
  eng::Camera& cam = *list.camera;
  if (easeSeconds >= 0) {
    const float a = 1 - static_cast<float>(std::exp(-easeSeconds / kFramingEase));
    s = cam.framedScale + (s - cam.framedScale) * a;
    k = cam.framedShift + (k - cam.framedShift) * a;
    if (std::abs(s - 1) < 1e-4f && std::abs(k.x) + std::abs(k.y) < 1e-4f) s = 1, k = {0, 0};
  }
  cam.framedScale = s;
  cam.framedShift = k;
  if (s == 1 && k == eng::Vec2(0, 0)) return;
  list.projection = glm::translate(eng::Mat4(1), eng::Vec3(k, 0)) *
                    glm::scale(eng::Mat4(1), eng::Vec3(s, s, 1)) * list.projection;
}

HeroView heroView(const SceneList& scene, const UiList& ui, float width, float height) {
  HeroView v;
  if (!scene.hasCamera || !keptBounds(scene, width, height, v.box)) return v;
  v.drawn = true;
  const FreeRect& b = v.box;
  v.inFrame = b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width && b.y1 <= height;
  v.clear = true;
  for (const UiItem& item : ui.items) {
    FreeRect c = boundsOf(item);
    if (c.x0 <= 0 && c.y0 <= 0 && c.x1 >= width && c.y1 >= height) continue;
    if (c.x0 < b.x1 && b.x0 < c.x1 && c.y0 < b.y1 && b.y0 < c.y1) v.clear = false;
  }
  return v;
}

void collectFrame(eng::Engine& engine, const eng::Screen& screen, const MeasureText& measure,
                  AdScreen& ads, SceneList& scene, UiList& ui, double easeSeconds) {
  scene.clear();
  ui.clear();
  if (eng::Scene* active = engine.runtime.scenes.active()) {
    collectScene(*active, screen.width, screen.height, scene);
    collectUi(*active, screen, measure, ui);
  }
  const float unit = std::sqrt((screen.width / 720.0f) * (screen.height / 1280.0f));
  ads.build(engine.ads, engine.runtime.clock.realTime(), screen.width, screen.height, unit, measure,
            ui);
  // Behind a panel the hero is framed where the interface leaves the picture free.
  keepClearOf(scene, ui, static_cast<float>(screen.width), static_cast<float>(screen.height), unit,
              easeSeconds);
}

}  // namespace render
