#include "scenes/build.h"

#include <vector>

#include "data/weapons.h"

namespace scenes {

namespace {
// Canvas units between a button's edge and its label's box.
constexpr Vec2 kLabelInset{18, 10};
}  // namespace

SceneObject& node(eng::Scene& s, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 euler,
                  Vec3 scale) {
  SceneObject& o = s.create(name, parent);
  o.transform().setLocalPosition(pos);
  o.transform().setLocalEulerAngles(euler);
  o.transform().setLocalScale(scale);
  return o;
}

SceneObject& mesh(eng::Scene& s, SceneObject* parent, const std::string& name, Shape shape,
                  Vec3 pos, Vec3 scale, Color color, Vec3 euler) {
  SceneObject& o = node(s, parent, name, pos, euler, scale);
  auto& m = o.add<eng::MeshRenderer>();
  m.shape = shape;
  m.color = color;
  return o;
}

eng::BoxCollider& boxTrigger(SceneObject& o, Vec3 size, Vec3 center) {
  auto& c = o.add<eng::BoxCollider>();
  c.size = size;
  c.center = center;
  c.isTrigger = true;
  return c;
}

SceneObject& rect(eng::Scene& s, SceneObject* parent, const std::string& name, Vec2 anchor,
                  Vec2 pos, Vec2 size) {
  SceneObject& o = s.create(name, parent);
  auto& r = o.add<eng::RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.setAnchoredPosition(pos);
  return o;
}

SceneObject& fill(eng::Scene& s, SceneObject* parent, const std::string& name) {
  SceneObject& o = s.create(name, parent);
  auto& r = o.add<eng::RectTransform>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  r.setAnchoredPosition({0, 0});
  return o;
}

eng::Image& image(SceneObject& o, const eng::Sprite* sp, Color color) {
  auto& img = o.add<eng::Image>();
  img.sprite = sp;
  img.setColor(color);
  return img;
}

eng::Text& text(SceneObject& o, const std::string& str, float size, Color color, bool bold) {
  auto& t = o.add<eng::Text>();
  t.text = str;
  t.fontSize = size;
  t.setColor(color);
  t.bold = bold;
  return t;
}

SceneObject& button(eng::Scene& s, SceneObject* parent, const std::string& name, Vec2 anchor,
                    Vec2 pos, Vec2 size, const std::string& label, Color color) {
  SceneObject& b = rect(s, parent, name, anchor, pos, size);
  image(b, sprite("rounded"), color);
  b.add<eng::Button>();
  // The label keeps clear of the button's edges: a text too long for the inset is drawn smaller.
  SceneObject& l = fill(s, &b, name + "Label");
  l.get<eng::RectTransform>()->sizeDelta = {-2 * kLabelInset.x, -2 * kLabelInset.y};
  text(l, label, size.y * 0.42f, {1, 1, 1, 1});
  return b;
}

const eng::Sprite* sprite(const std::string& name) {
  const eng::Sprite* sp = eng::SpriteLibrary::instance().find(name);
  if (!sp) {
    registerSprites();
    sp = eng::SpriteLibrary::instance().find(name);
  }
  return sp;
}

void registerSprites() {
  auto& lib = eng::SpriteLibrary::instance();
  if (lib.find("rounded")) return;
  using S = eng::Sprite::Shape;
  lib.add({"rect", S::Rect, {1, 1, 1, 1}});
  lib.add({"rounded", S::RoundedRect, {1, 1, 1, 1}});
  lib.add({"circle", S::Circle, {1, 1, 1, 1}});
  lib.add({"ring", S::Ring, {1, 1, 1, 1}});
  lib.add({"coin", S::Coin, {1, 0.82f, 0.2f, 1}, {0.85f, 0.55f, 0.05f, 1}});
  lib.add({"star", S::Star, {1, 0.85f, 0.25f, 1}});
  lib.add({"bar", S::Bar, {1, 1, 1, 1}});
  lib.add({"Sprite/check", S::Check, {0.3f, 0.95f, 0.35f, 1}});
  // Stage sprites of the level-progress display: sun ruins, jungle, snow, dusk.
  const Color stage[4] = {{0.95f, 0.75f, 0.35f, 1},
                          {0.35f, 0.75f, 0.4f, 1},
                          {0.8f, 0.9f, 1, 1},
                          {0.7f, 0.45f, 0.75f, 1}};
  for (int i = 0; i < 4; ++i)
    lib.add({"Stage_" + std::to_string(i), S::Circle, stage[i], {1, 1, 1, 1}, i});
  // One icon a weapon, named by the weapon: the head's colour here, its shape drawn for the
  // family and number. Neighbours in a family never share a colour.
  const Color steel{0.8f, 0.83f, 0.9f, 1}, bright{0.9f, 0.95f, 1, 1},
      bronze{0.85f, 0.58f, 0.32f, 1}, gold{1, 0.82f, 0.3f, 1}, iron{0.62f, 0.63f, 0.68f, 1},
      blue{0.55f, 0.72f, 1, 1}, red{0.95f, 0.42f, 0.35f, 1}, jade{0.45f, 0.88f, 0.62f, 1},
      violet{0.78f, 0.58f, 1, 1}, dark{0.5f, 0.52f, 0.62f, 1}, wood{0.78f, 0.58f, 0.38f, 1},
      pink{0.98f, 0.55f, 0.82f, 1}, cyan{0.45f, 0.92f, 0.98f, 1}, moon{0.98f, 0.95f, 0.62f, 1},
      lime{0.66f, 0.98f, 0.45f, 1};
  const std::vector<std::vector<Color>> heads = {
      {steel, bright, bronze, blue, gold, iron, red, bright, dark, jade, violet},
      {wood, iron, steel, blue, red, dark, gold},
      {iron, steel, bronze, dark, red, blue, gold},
      {steel, bright, gold, bronze, jade, blue},
      {violet, cyan, pink, moon, gold, lime}};
  for (const data::Weapon& w : data::allWeapons())
    lib.add({w.name,
             S::Icon,
             heads[static_cast<size_t>(w.id.category)][static_cast<size_t>(w.id.number - 1)],
             {0.16f, 0.12f, 0.1f, 1},
             w.id.category * 100 + w.id.number});
}

}  // namespace scenes
