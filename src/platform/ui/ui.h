#pragma once
// Screen-space UI: canvases scaled from a 720 x 1280 reference, rectangles with anchors and
// pivot, images, texts, buttons, named sprites and the event system that turns a press into a
// button click and a selection.
//
// Placement: a UI object's Transform holds its placement relative to its parent, in the
// parent's rectangle units; the canvas's own transform maps canvas units to screen pixels
// (origin bottom left, y up). RectTransform adds anchors, pivot and size, and expresses the
// anchored position on top of the transform's local position.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace eng {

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
  // Adds or replaces; returns the stored sprite (stable address for the whole run).
  const Sprite* add(Sprite s);
  const Sprite* find(const std::string& name) const;
  // A resource such as "Sprite/check"; null when none is registered under that path.
  const Sprite* load(const std::string& path) const { return find(path); }
  void clear();

 private:
  std::vector<std::unique_ptr<Sprite>> sprites_;
};
inline const Sprite* loadSprite(const std::string& path) { return SpriteLibrary::instance().load(path); }

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  // Size beyond what the anchors give (the full size when both anchors are equal).
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  // The rectangle in this object's own units: {x, y, width, height}, origin at the pivot.
  Vec4 rect() const;
  Vec2 size() const;
  // The four corners in screen pixels (bottom left, top left, top right, bottom right).
  std::array<Vec3, 4> worldCorners() const;
  bool containsScreenPoint(Vec2 screen) const;

 private:
  Vec2 anchorReference() const;  // the anchor point in the parent's pivot-centred units
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // Places the canvas's transform for the screen and scale factor. Called by the event system
  // each frame and by the front end before drawing.
  void fit(const Screen& screen);
  float scaleFactor() const { return scaleFactor_; }

 private:
  float scaleFactor_ = 1;
};

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{720, 1280};
  // 0: fit the width, 1: fit the height, between: a blend of both (logarithmic).
  float matchWidthOrHeight = 0.5f;
  float scaleFactorFor(const Screen& screen) const;
};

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
};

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
  // Frame step 3. A press goes to the topmost raycast target under it (later canvases and later
  // objects in the hierarchy are on top). If that target is inside a button that is
  // interactable and enabled, the button becomes the selected object and its listeners run;
  // any other press leaves nothing selected.
  void processPress(Scene& scene, const Input& input);
  SceneObject* selected() const { return selected_; }
  void setSelected(SceneObject* o) { selected_ = o; }
  void clear() { selected_ = nullptr; }

  // The topmost raycast target under a screen point, or null.
  static Graphic* raycast(Scene& scene, Vec2 screen);
  // The centre of an object's rectangle in screen pixels (for scripted clicks).
  static Vec2 screenCenter(SceneObject& o);
  // Canvases of the scene, sorted for drawing (sortingOrder, then creation order).
  static std::vector<Canvas*> canvases(Scene& scene);

  static EventSystem& current();
  EventSystem();
  ~EventSystem();

 private:
  SceneObject* selected_ = nullptr;
};

}  // namespace eng
