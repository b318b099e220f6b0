#pragma once
// Screen-space UI: canvases scaled from a 720 x 1280 reference, rectangles with anchors and
// pivot, images, texts, buttons, named sprites and the event system that turns a press into a
// button click and a selection.
//
// Placement: a UI object's Transform holds its placement relative to its parent, in the
// parent's rectangle units; the canvas's own transform maps canvas units to screen pixels
// (origin bottom left, y up). RectTransform adds anchors, pivot and size, and expresses the
// anchored position on top of the transform's local position. World positions of UI objects
// are therefore screen pixels, bottom left origin, and game code may set and read them.
//
// Two pixel conventions meet here. World space (worldCorners, Transform::position) has its
// origin at the bottom left, y up, as the front end draws. "Screen points" (pointer positions:
// raycast, containsScreenPoint, screenCenter) have their origin at the top left, y down, as
// Input reports presses; the canvas's screen height converts between them.
//
// A canvas is a top-level object; a Canvas on a child object is not placed or drawn as one.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"

namespace eng {

// ---- Sprites --------------------------------------------------------------------------------

// A named picture. The front end draws it from its shape and colour; game code only compares
// names and assigns sprites to images.
struct Sprite {
  enum class Shape { Rect, RoundedRect, Circle, Ring, Check, Coin, Star, Bar, Icon };
  std::string name;
  Shape shape = Shape::Rect;
  Color color{1, 1, 1, 1};
  // Extra colours and a free number for the shapes that need them (an icon's weapon family...).
  Color accent{0, 0, 0, 1};
  int variant = 0;
};

// Sprites known by name or resource path. Shared by every scene of the run.
class SpriteLibrary {
 public:
  static SpriteLibrary& instance();
  // Adds or replaces; returns the stored sprite (stable address for the whole run: replacing
  // a sprite rewrites it in place, so images that show it see the new one).
  const Sprite* add(Sprite s);
  const Sprite* find(const std::string& name) const;
  // A resource such as "Sprite/check"; null when none is registered under that path.
  const Sprite* load(const std::string& path) const { return find(path); }
  size_t size() const { return sprites_.size(); }
  // Forgets every sprite; pointers handed out before become invalid (tests only).
  void clear();

 private:
  std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
};
inline const Sprite* loadSprite(const std::string& path) {
  return SpriteLibrary::instance().load(path);
}

// ---- Layout ---------------------------------------------------------------------------------

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  // Size beyond what the anchors give (the full size when both anchors are equal).
  Vec2 sizeDelta{100, 100};

  // The pivot's offset from the anchor reference point, in the parent's units.
  Vec2 anchoredPosition() const;
  // Moves the transform's local x and y; z is kept.
  void setAnchoredPosition(Vec2 p);
  // The rectangle in this object's own units: {x, y, width, height}, origin at the pivot.
  Vec4 rect() const;
  Vec2 size() const;
  // The size of the rectangle this one is laid out in: the parent's rectangle, the canvas
  // for a child of a canvas, zero for an object without a UI parent.
  Vec2 parentSize() const;
  // The four corners in world space, that is screen pixels with origin bottom left (bottom
  // left, top left, top right, bottom right). Scale and rotation of the object and its
  // parents apply.
  std::array<Vec3, 4> worldCorners() const;
  // Whether a screen point (origin top left) falls inside the rectangle, edges included.
  bool containsScreenPoint(Vec2 screen) const;

  // Drawing only: the front end multiplies the alpha of this rectangle and of everything below
  // it by this. Presses, active flags, colours and tweens are untouched, so presentation code
  // can hide or fade a piece of the screen without changing what the game knows about it.
  float drawAlpha = 1;
  // Drawing only: the anchored position the front end draws this rectangle (and everything
  // below it) at instead of its own, so a shaken element can be shown standing still while its
  // tween runs as the rules say.
  std::optional<Vec2> drawAt;

 private:
  Vec2 anchorReference() const;  // the anchor point in the parent's pivot-centred units
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // Places the canvas's transform for the screen and scale factor. Called by the event system
  // each frame and by the front end before drawing. When the canvas's size changes, every
  // rectangle below keeps its anchored position, so elements stay put against their anchors.
  void fit(const Screen& screen);
  float scaleFactor() const { return scaleFactor_; }
  // The canvas's own size in canvas units: the screen divided by the scale factor.
  Vec2 size() const { return size_; }
  // The screen the canvas was last fitted to, in pixels.
  Vec2 screenSize() const { return screenSize_; }
  // Pointer position (origin top left) to world space (origin bottom left) and back.
  Vec2 screenToWorld(Vec2 screen) const { return {screen.x, screenSize_.y - screen.y}; }
  Vec2 worldToScreen(Vec3 world) const { return {world.x, screenSize_.y - world.y}; }

  // The canvas whose hierarchy holds o, or null.
  static Canvas* of(const SceneObject& o);

 protected:
  // Fits to the running engine's screen at once, so that a scene builder lays out its
  // elements against the real canvas size.
  void onAttached() override;

 private:
  float scaleFactor_ = 1;
  Vec2 size_{720, 1280};
  Vec2 screenSize_{720, 1280};
};

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{720, 1280};
  // 0: fit the width, 1: fit the height, between: a blend of both (logarithmic). Values
  // outside 0 to 1 count as the nearer end.
  float matchWidthOrHeight = 0.5f;
  float scaleFactorFor(const Screen& screen) const;

 protected:
  void onAttached() override;
};

// ---- Drawables ------------------------------------------------------------------------------

// Image and Text draw on the canvas. raycastTarget: takes presses (the topmost one wins).
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool raycastTarget = true;
  std::type_index registryType() const override { return typeid(Graphic); }

 private:
  Color color_{1, 1, 1, 1};
};

class Image : public Graphic {
 public:
  const Sprite* sprite = nullptr;
  // Filled images show this share of themselves, from the left; kept within 0 to 1.
  bool filled = false;
  float fillAmount() const { return fill_; }
  // Clamped to 0 to 1; NaN counts as 0.
  void setFillAmount(float f);
  // Keeps the sprite's own proportions inside the rectangle.
  bool preserveAspect = false;

 private:
  float fill_ = 1;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 40;
  enum class Align { Left, Center, Right } align = Align::Center;
  bool bold = false;
  // Drawing only: an outline of this width (canvas units) around the glyphs and a drop shadow
  // below them, in outlineColor, so the text reads over any background. 0: none.
  float outlineWidth = 0;
  Color outlineColor{0.05f, 0.04f, 0.08f, 1};
};

// ---- Buttons and presses --------------------------------------------------------------------

class Button : public Component {
 public:
  bool interactable = true;
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  // Calls the listeners (a copy: a listener may add another).
  void click();
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

class EventSystem {
 public:
  // Frame step 3. Fits every canvas to the running engine's screen, then, if the frame has a
  // press, hands it to the topmost raycast target under it (later canvases and later objects
  // in the hierarchy are on top). If the nearest button at or above that target is enabled,
  // interactable and active, it becomes the selected object and its listeners run (after the
  // selection, so a listener sees its own button selected); any other press, including one on
  // a button that is not interactable, leaves nothing selected.
  void processPress(Scene& scene, const Input& input);
  // Menus without a pointer, frame step 3 before the press. Tab, Down and Right move a focus
  // ring to the next focusable button in reading order (top to bottom, left to right), Up and
  // Left to the one before; the first such key shows the ring. Enter presses the focused
  // button. Escape presses the first focusable of backButtons. A pointer press hides the ring.
  void processKeys(Scene& scene, const Input& input);
  // The button the ring is on; null while no ring is shown.
  SceneObject* focused() const;
  // Presses a button as a press on it does: it becomes selected, the click sounds, its
  // listeners run.
  void pressButton(Button& b);
  // The buttons the ring moves over, in reading order: enabled, interactable, active, drawn,
  // with their centre on screen and the topmost there; while an object tagged modalTag is
  // active, only those under the last of them.
  std::vector<Button*> focusable(Scene& scene) const;
  std::string modalTag;
  std::vector<std::string> backButtons;

  // Whether this frame's press landed on a button, interactable or not: a press that did not
  // is one on the scene.
  bool pressHitButton() const { return pressHitButton_; }
  // The selected object; null once it is destroyed.
  SceneObject* selected() const;
  void setSelected(SceneObject* o);
  void clear() { setSelected(nullptr); }

  // The topmost raycast target under a screen point (origin top left), or null. Only active,
  // enabled graphics with a rectangle, on active, enabled canvases, are hit.
  static Graphic* raycast(Scene& scene, Vec2 screen);
  // The centre of an object's rectangle as a screen point (origin top left), for scripted
  // clicks. An object without a rectangle gives its transform's position.
  static Vec2 screenCenter(SceneObject& o);
  // Active, enabled canvases of the scene, sorted for drawing (sortingOrder, then creation
  // order).
  static std::vector<Canvas*> canvases(Scene& scene);
  // The canvas's active, enabled graphics that have a rectangle, in draw order (depth first
  // through the hierarchy, later on top). Corners come from the object's RectTransform.
  static void forEachDrawable(Canvas& canvas,
                              const std::function<void(SceneObject&, Graphic&)>& fn);

  // The engine's event system (the one constructed last).
  static EventSystem& current();
  static bool exists();
  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

 private:
  SceneObject* selected_ = nullptr;
  LifeToken selectedLife_;
  bool pressHitButton_ = false;
  SceneObject* focused_ = nullptr;
  LifeToken focusedLife_;
  void setFocused(SceneObject* o);
};

}  // namespace eng
