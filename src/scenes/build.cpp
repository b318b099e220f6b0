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
  // Position, angles and scale are set as local values, so they are relative to the parent when
  // there is one.
  SceneObject& o = s.create(name, parent);
  o.transform().setLocalPosition(pos);
  o.transform().setLocalEulerAngles(euler);
  o.transform().setLocalScale(scale);
  return o;
}

// Takes scale before the angles, the reverse of node's order; both are Vec3, so a swapped pair
// still compiles.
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
  // With both anchors on one point the parent's size adds nothing, so sizeDelta is the rectangle's
  // full size.
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.setAnchoredPosition(pos);
  return o;
}

void keepShareOfHeight(SceneObject& row, float groupY) {
  auto* r = row.get<eng::RectTransform>();
  const Vec2 at = r->anchoredPosition();
  r->anchorMin.y = r->anchorMax.y = 0.5f + groupY / 1280;
  r->setAnchoredPosition({at.x, at.y - groupY});
}

SceneObject& fill(eng::Scene& s, SceneObject* parent, const std::string& name) {
  SceneObject& o = s.create(name, parent);
  auto& r = o.add<eng::RectTransform>();
  // Anchors on opposite corners make the rectangle follow the parent's size; sizeDelta is then the
  // difference from it, and zero means an exact fit.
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
  // Doubled because the inset applies at both edges: a 200 by 60 button leaves a label box of 164
  // by 40, with text starting at 25.2 units.
  l.get<eng::RectTransform>()->sizeDelta = {-2 * kLabelInset.x, -2 * kLabelInset.y};
  text(l, label, size.y * 0.42f, pal::kTextLight);
  return b;
}

const eng::Sprite* sprite(const std::string& name) {
  const eng::Sprite* sp = eng::SpriteLibrary::instance().find(name);
  // A miss may just mean that nothing is registered yet, so the set is added and the name looked
  // up once more. A name still unknown comes back as null.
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
  lib.add({"rect", S::Rect, pal::kWhite});
  lib.add({"rounded", S::RoundedRect, pal::kWhite});
  lib.add({"circle", S::Circle, pal::kWhite});
  lib.add({"ring", S::Ring, pal::kWhite});
  lib.add({"coin", S::Coin, pal::kCoinFace, pal::kCoinRim});
  lib.add({"star", S::Star, pal::kGoldStar});
  lib.add({"bar", S::Bar, pal::kWhite});
  lib.add({"Sprite/check", S::Check, pal::kCheck});
  // Stage sprites of the level-progress display: sun ruins, jungle, snow, dusk.
  for (int i = 0; i < 4; ++i)
    lib.add({"Stage_" + std::to_string(i), S::Circle, pal::kStages[i], pal::kStageRim, i});
  // One icon a weapon, named by the weapon: the head's colour from its row, its shape the
  // row's icon, which the front end is handed in row order (the variant is the row's place).
  for (int i = 0; i < data::kWeaponCount; ++i) {
    const data::WeaponRow& w = data::kWeaponRows[i];
    lib.add({data::weaponName(w.category, w.number), S::Icon, w.iconHead, pal::icon::kOutline, i});
  }
}

}  // namespace scenes
