/*
 * Lays out rectangles against their parents, fits canvases to the screen and turns presses and
 * keys into button clicks. Sizes and anchored positions are computed on demand from the parent
 * chain up to the root canvas, so the canvas size feeds the layout below it. Drawing order and hit
 * testing share one depth-first walk, which is why the last hit in a canvas is the topmost.
 * Selection and focus are raw pointers paired with life tokens. A press first refits the canvases,
 * then raycasts, climbs to the nearest button, selects it and runs its listeners.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

namespace {

EventSystem* gEventSystem = nullptr;

// The rectangle a child of `parent` is laid out in: its size and the pivot that is the
// parent's local origin.
struct ParentFrame {
  // The zero defaults serve objects without a UI parent: the anchor reference becomes zero, so the
  // anchored position equals the local position and the size equals sizeDelta.
  Vec2 size{0, 0};
  Vec2 pivot{0, 0};
};

// A parentless object's Canvas is asked before its RectTransform. Its pivot is the centre because
// fit() puts the canvas origin at the middle of the screen.
ParentFrame frameOf(const SceneObject* parent) {
  if (!parent) return {};
  if (!parent->parent())
    if (const auto* c = parent->get<Canvas>()) return {c->size(), {0.5f, 0.5f}};
  if (const auto* r = parent->get<RectTransform>()) return {r->size(), r->pivot};
  return {};
}

// The factor is per axis, so x and y are blended separately.
Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) { return a + (b - a) * t; }

// Depth first in draw order, with each object's world matrix built from its parent's; an
// inactive or dying object hides its whole subtree.
template <class F>
void walkDrawables(SceneObject& o, const Mat4& parentWorld, F& fn) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  Mat4 world = parentWorld * o.transform().localMatrix();
  if (const auto* r = o.get<RectTransform>())
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(o, *g, *r, world);
  // Children come after the object's own graphics, so they are drawn over them and win hit tests.
  for (int i = 0; i < o.childCount(); ++i) walkDrawables(o.child(i), world, fn);
}

// Whether a world point falls inside a rectangle placed by `world`, seen straight from the
// screen: the x-y part of the matrix is inverted. A rectangle scaled to nothing or turned
// edge-on covers no point.
bool rectContains(Vec4 r, const Mat4& world, Vec2 point) {
  // The first two columns are the rectangle's axes in world space and the fourth is its origin.
  // Cramer's rule then gives the point in local units: with scale 2, origin (100, 50) and point
  // (110, 60), det is 4 and the local point is (5, 5).
  Vec2 ax(world[0]), ay(world[1]), origin(world[3]);
  float det = ax.x * ay.y - ax.y * ay.x;
  if (det == 0 || !std::isfinite(det)) return false;
  Vec2 d = point - origin;
  float lx = (d.x * ay.y - d.y * ay.x) / det;
  float ly = (ax.x * d.y - ax.y * d.x) / det;
  return lx >= r.x && lx <= r.x + r.z && ly >= r.y && ly <= r.y + r.w;
}

// Screen height used for objects outside any canvas.
float fallbackScreenHeight() {
  return Runtime::exists() ? static_cast<float>(Runtime::current().screen.height) : 1280.0f;
}

}  // namespace

// ---- SpriteLibrary --------------------------------------------------------------------------

SpriteLibrary& SpriteLibrary::instance() {
  static SpriteLibrary library;
  return library;
}

const Sprite* SpriteLibrary::add(Sprite s) {
  // Indexing creates an empty slot for a new name. The key is taken from s.name before s is moved
  // from.
  auto& slot = sprites_[s.name];
  if (slot)
    *slot = std::move(s);
  else
    slot = std::make_unique<Sprite>(std::move(s));
  return slot.get();
}

const Sprite* SpriteLibrary::find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}

void SpriteLibrary::clear() { sprites_.clear(); }

// ---- RectTransform --------------------------------------------------------------------------

Vec2 RectTransform::parentSize() const { return frameOf(object().parent()).size; }

// When the anchors differ, the rectangle's own pivot picks the point between them. In a 720 x 1280
// canvas, both anchors at (0, 1) give (0 - 0.5, 1 - 0.5) * size = (-360, 640), the top left
// corner.
Vec2 RectTransform::anchorReference() const {
  ParentFrame f = frameOf(object().parent());
  return (lerp(anchorMin, anchorMax, pivot) - f.pivot) * f.size;
}

// Derived, not stored: changing the anchors, the pivot or the parent's size changes this value
// while the local position stays put.
Vec2 RectTransform::anchoredPosition() const {
  return Vec2(transform().localPosition()) - anchorReference();
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  Vec2 xy = p + anchorReference();
  transform().setLocalPosition({xy.x, xy.y, transform().localPosition().z});
}

// Recurses through parentSize() up to the root. Anchors from 0 to 1 across a 720 wide parent with
// a sizeDelta.x of -40 give a width of 680.
Vec2 RectTransform::size() const { return sizeDelta + (anchorMax - anchorMin) * parentSize(); }

Vec4 RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  Vec4 r = rect();
  Mat4 m = transform().localToWorld();
  auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
  // focusable() relies on this order: it takes corner 1 minus corner 0 as the left edge's height.
  return {at(r.x, r.y), at(r.x, r.y + r.w), at(r.x + r.z, r.y + r.w), at(r.x + r.z, r.y)};
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  const Canvas* canvas = Canvas::of(object());
  Vec2 world =
      canvas ? canvas->screenToWorld(screen) : Vec2(screen.x, fallbackScreenHeight() - screen.y);
  return rectContains(rect(), transform().localToWorld(), world);
}

// ---- Canvas ---------------------------------------------------------------------------------

Canvas* Canvas::of(const SceneObject& o) {
  // The search starts at o itself and looks only at the root, so a Canvas on a child is passed
  // over.
  const SceneObject* root = &o;
  while (root->parent()) root = root->parent();
  return root->get<Canvas>();
}

void Canvas::onAttached() {
  // Without a running engine the canvas keeps its default 720 x 1280 size.
  if (Runtime::exists()) fit(Runtime::current().screen);
}

void Canvas::fit(const Screen& screen) {
  Vec2 screenSize(static_cast<float>(screen.width), static_cast<float>(screen.height));
  const auto* scaler = object().get<CanvasScaler>();
  float factor = scaler ? scaler->scaleFactorFor(screen) : 1.0f;
  Vec2 size = screenSize / factor;

  // Anchored positions depend on size_ through the parent chain, so all of them are read before
  // size_ changes and written back after. Doing both in one pass would read them against the wrong
  // size. Inactive objects are included, so they are in place when shown later.
  if (size != size_) {
    // Anchored positions are what the layout means; local positions follow the new size.
    std::vector<std::pair<RectTransform*, Vec2>> placed;
    auto collect = [&](auto& self, SceneObject& o) -> void {
      for (int i = 0; i < o.childCount(); ++i) {
        SceneObject& c = o.child(i);
        if (auto* r = c.get<RectTransform>()) placed.emplace_back(r, r->anchoredPosition());
        self(self, c);
      }
    };
    collect(collect, object());
    size_ = size;
    for (auto& [r, p] : placed) r->setAnchoredPosition(p);
  }

  scaleFactor_ = factor;
  screenSize_ = screenSize;
  // The canvas origin sits at the screen's centre, and the scale turns canvas units into pixels: a
  // 1440 x 2560 screen at factor 2 has a 720 x 1280 canvas centred at (720, 1280).
  transform().setLocalPosition({screenSize.x / 2, screenSize.y / 2, 0});
  transform().setLocalScale({factor, factor, factor});
  // The root has no parent size to stretch over, so sizeDelta alone is its full size, whatever its
  // anchors.
  if (auto* r = object().get<RectTransform>()) {
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = size;
  }
}

void CanvasScaler::onAttached() {
  // Refits when the scaler is added after the canvas, whose own fit on attaching had no scaler to
  // ask and used factor 1.
  if (auto* c = object().get<Canvas>(); c && Runtime::exists()) c->fit(Runtime::current().screen);
}

float CanvasScaler::scaleFactorFor(const Screen& screen) const {
  // Sizes of zero or less have no usable ratio or logarithm, so they fall back to an unscaled
  // canvas.
  if (screen.width <= 0 || screen.height <= 0 || referenceResolution.x <= 0 ||
      referenceResolution.y <= 0)
    return 1.0f;
  // Blending the logarithms keeps the factor fair to both axes: at match 0.5 a screen twice as
  // wide and half as tall as the reference keeps the reference scale.
  float match = std::isnan(matchWidthOrHeight) ? 0.5f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A 1440 x 1280 screen against 720 x 1280 gives logW = 1 and logH = 0: the factor is 2 at match
  // 0, about 1.41 at 0.5 and 1 at match 1.
  float logW = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
  float logH = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * match);
}

// ---- Image, Button --------------------------------------------------------------------------

void Image::setFillAmount(float f) { fill_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

void Button::click() {
  auto listeners = listeners_;
  // Changes a listener makes to the list take effect at the next click. Empty functions are
  // skipped, since calling one throws.
  for (auto& fn : listeners)
    if (fn) fn();
}

// ---- EventSystem ----------------------------------------------------------------------------

EventSystem::EventSystem() { gEventSystem = this; }

EventSystem::~EventSystem() {
  // An older system being destroyed must not unregister a newer one that has taken its place.
  if (gEventSystem == this) gEventSystem = nullptr;
}

bool EventSystem::exists() { return gEventSystem != nullptr; }

EventSystem& EventSystem::current() {
  assert(gEventSystem && "no event system");
  return *gEventSystem;
}

SceneObject* EventSystem::selected() const {
  // The token is checked before the pointer is handed out, because selected_ itself may dangle
  // once the object is gone. Read it through here, not directly.
  return selectedLife_ && selectedLife_->alive() ? selected_ : nullptr;
}

void EventSystem::setSelected(SceneObject* o) {
  selected_ = o;
  selectedLife_ = o ? o->life() : nullptr;
}

std::vector<Canvas*> EventSystem::canvases(Scene& scene) {
  std::vector<Canvas*> out;
  for (Component* c : scene.registry<Canvas>())
    if (!c->object().parent() && c->isActiveAndEnabled() && !c->object().destroyed())
      out.push_back(static_cast<Canvas*>(c));
  // The stable sort keeps registry order among canvases with equal sortingOrder.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void EventSystem::forEachDrawable(Canvas& canvas,
                                  const std::function<void(SceneObject&, Graphic&)>& fn) {
  auto each = [&](SceneObject& o, Graphic& g, const RectTransform&, const Mat4&) { fn(o, g); };
  walkDrawables(canvas.object(), Mat4(1), each);
}

Graphic* EventSystem::raycast(Scene& scene, Vec2 screen) {
  if (screen == Input::nowhere()) return nullptr;
  auto list = canvases(scene);
  // Canvases are tried from the top down and the first one with a hit ends the search. Within a
  // canvas each later hit overwrites top, leaving the one drawn last.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Graphic* top = nullptr;
    Vec2 world = (*it)->screenToWorld(screen);
    auto hit = [&](SceneObject&, Graphic& g, const RectTransform& r, const Mat4& m) {
      if (g.raycastTarget && rectContains(r.rect(), m, world)) top = &g;
    };
    walkDrawables((*it)->object(), Mat4(1), hit);
    if (top) return top;
  }
  return nullptr;
}

Vec2 EventSystem::screenCenter(SceneObject& o) {
  Vec3 world = o.transform().position();
  // The transform's position is the pivot, not the centre. With pivot (0, 0) and size 100 x 40 the
  // centre is at local (50, 20).
  if (const auto* r = o.get<RectTransform>()) {
    Vec4 rc = r->rect();
    world = Vec3(o.transform().localToWorld() * Vec4(rc.x + rc.z / 2, rc.y + rc.w / 2, 0, 1));
  }
  const Canvas* canvas = Canvas::of(o);
  return canvas ? canvas->worldToScreen(world) : Vec2(world.x, fallbackScreenHeight() - world.y);
}

void EventSystem::processPress(Scene& scene, const Input& input) {
  if (Runtime::exists()) {
    const Screen& screen = Runtime::current().screen;
    for (Component* c : scene.registry<Canvas>())
      if (!c->object().parent()) static_cast<Canvas*>(c)->fit(screen);
  }
  // Cleared before the early return, so a frame without a press does not keep the previous result.
  pressHitButton_ = false;
  if (!input.pressed()) return;
  setFocused(nullptr);

  Button* button = nullptr;
  // The hit graphic may be a label or picture inside the button, so the search climbs its parents.
  // It stops at the nearest button even if that one is disabled, and does not pass the press to an
  // outer one.
  if (Graphic* g = raycast(scene, input.position()))
    for (SceneObject* o = &g->object(); o && !button; o = o->parent()) button = o->get<Button>();
  pressHitButton_ = button != nullptr;

  if (button && button->enabled() && button->interactable && button->object().activeInHierarchy()) {
    pressButton(*button);
  } else {
    setSelected(nullptr);
  }
}

void EventSystem::pressButton(Button& b) {
  setSelected(&b.object());
  cue(Cue::Click);
  // Comes last: a listener may tear down the button's object, and nothing here reads b afterwards.
  b.click();
}

SceneObject* EventSystem::focused() const {
  return focusedLife_ && focusedLife_->alive() ? focused_ : nullptr;
}

void EventSystem::setFocused(SceneObject* o) {
  focused_ = o;
  focusedLife_ = o ? o->life() : nullptr;
}

namespace {

// Factors multiply up the hierarchy: 0.2 inside a parent at 0.2 gives 0.04, which focusable()
// treats as hidden because it is below 0.05.
float drawAlphaOf(const SceneObject& o) {
  float a = 1;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const auto* rt = p->get<RectTransform>()) a *= rt->drawAlpha;
  return a;
}

bool under(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

}  // namespace

std::vector<Button*> EventSystem::focusable(Scene& scene) const {
  const SceneObject* modal = nullptr;
  // With several tagged objects the last one found wins, and the root of that subtree counts as
  // under itself.
  if (!modalTag.empty())
    for (SceneObject* o : scene.findAllWithTag(modalTag)) modal = o;
  struct Entry {
    Button* button;
    Vec2 centre;
    float height;
  };
  std::vector<Entry> found;
  for (Component* c : scene.registry<Button>()) {
    auto* b = static_cast<Button*>(c);
    SceneObject& o = b->object();
    if (o.destroyed() || !b->enabled() || !b->interactable || !o.activeInHierarchy()) continue;
    const auto* rt = o.get<RectTransform>();
    const Canvas* canvas = Canvas::of(o);
    if (!rt || !canvas || drawAlphaOf(o) < 0.05f || (modal && !under(o, *modal))) continue;
    Vec2 centre = screenCenter(o), screen = canvas->screenSize();
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
    // Reachable: a press on its centre would land on it, not on something drawn over it.
    Graphic* top = raycast(scene, centre);
    Button* hit = nullptr;
    for (SceneObject* p = top ? &top->object() : nullptr; p && !hit; p = p->parent())
      hit = p->get<Button>();
    // The nearest button above the hit must be this very one, so a button whose centre is covered
    // by another button, or has no raycast target there, is left out.
    if (hit != b) continue;
    auto corners = rt->worldCorners();
    found.push_back({b, centre, std::abs(corners[1].y - corners[0].y)});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Entry& a, const Entry& b) { return a.centre.y < b.centre.y; });
  // Rows: buttons whose centres lie within half a button's height of the row's first.
  std::vector<Button*> out;
  // Each row is measured from its first button, so it cannot drift downwards. With heights of 40
  // and centres at y 100, 115 and 125, the first two form a row (15 <= 20) and the third starts
  // another (25 > 20). Sorting by y first and x within rows avoids one tolerant comparison, which
  // would not be a valid sort order.
  for (size_t i = 0; i < found.size();) {
    size_t j = i + 1;
    while (j < found.size() && found[j].centre.y - found[i].centre.y <=
                                   0.5f * std::min(found[i].height, found[j].height))
      ++j;
    std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(i),
                     found.begin() + static_cast<std::ptrdiff_t>(j),
                     [](const Entry& a, const Entry& b) { return a.centre.x < b.centre.x; });
    for (size_t k = i; k < j; ++k) out.push_back(found[k].button);
    i = j;
  }
  return out;
}

void EventSystem::processKeys(Scene& scene, const Input& input) {
  const bool next =
      input.keyPressed(Key::Tab) || input.keyPressed(Key::Down) || input.keyPressed(Key::Right);
  const bool previous = input.keyPressed(Key::Up) || input.keyPressed(Key::Left);
  const bool enter = input.keyPressed(Key::Enter), escape = input.keyPressed(Key::Escape);
  SceneObject* current = focused();
  // While a ring is shown the work goes on even without a key, so that the ring is dropped as soon
  // as its button stops being focusable.
  if (!next && !previous && !enter && !escape && !current) return;
  std::vector<Button*> buttons = focusable(scene);
  auto at = std::find_if(buttons.begin(), buttons.end(),
                         [&](Button* b) { return &b->object() == current; });
  // A ring whose button went (its panel closed, another came over it) is not shown.
  if (at == buttons.end()) setFocused(nullptr);
  if (escape) {
    // The order of backButtons decides, not the order on screen. If none matches, the other keys
    // are still handled.
    for (const std::string& name : backButtons)
      for (Button* b : buttons)
        if (b->object().name() == name) {
          setFocused(nullptr);
          pressButton(*b);
          return;
        }
  }
  // A focus that survived the check above means at points to a real button, so dereferencing it is
  // valid.
  if (enter && focused()) {
    pressButton(*(*at));
    return;
  }
  if (buttons.empty() || (!next && !previous)) return;
  if (!focused()) {
    setFocused(&(next ? buttons.front() : buttons.back())->object());
    return;
  }
  ptrdiff_t i = at - buttons.begin(), n = static_cast<ptrdiff_t>(buttons.size());
  // Wraps at both ends. Adding n keeps the left operand from going negative: with three buttons,
  // stepping back from 0 gives (0 + 3 - 1) % 3 = 2. If both directions are pressed, next wins.
  i = next ? (i + 1) % n : (i + n - 1) % n;
  setFocused(&buttons[static_cast<size_t>(i)]->object());
}

}  // namespace eng
