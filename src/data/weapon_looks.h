#pragma once
// What a weapon looks like, as data a weapon's row holds: its model's parts (built by the
// scenes) and its icon's description (drawn by the front end). The families share a layout, so
// the helpers here build a family's model from the weapon's number and put a family's grip
// under an icon's head; the heads are each weapon's own, in its row.
#include <array>
#include <initializer_list>
#include <string_view>

#include "data/palette.h"
#include "platform/ui/icon_shape.h"
#include "platform/world/world.h"

namespace data {

// ---- Models -----------------------------------------------------------------------------------

// One mesh of a weapon's model, under the model's root, which is held at the grip with the
// blade along the holder's -y axis.
struct ModelPart {
  std::string_view name;
  eng::MeshRenderer::Shape shape = eng::MeshRenderer::Shape::Box;
  std::array<float, 3> pos{}, scale{}, euler{};
  eng::Color color{};
  bool unlit = false;  // drawn in its own colour (a glow)
};

struct WeaponModel {
  static constexpr int kMaxParts = 6;
  std::array<ModelPart, kMaxParts> parts{};
  int count = 0;

  constexpr WeaponModel() = default;
  constexpr WeaponModel(std::initializer_list<ModelPart> list) {
    for (const ModelPart& p : list) {
      if (count < kMaxParts) parts[count] = p;
      ++count;  // one too many shows in sound()
    }
  }
  constexpr bool sound() const { return count >= 1 && count <= kMaxParts; }
};

namespace looks {

using MS = eng::MeshRenderer::Shape;

constexpr eng::Color mix(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The fittings' colour, in turn by the number: gold, ruby, jade.
constexpr eng::Color accent(int number) {
  return number % 3 == 0   ? pal::kGoldMetal
         : number % 3 == 1 ? pal::weapon::kRuby
                           : pal::weapon::kJade;
}

// How far up its family a weapon is: 0 for the first, growing with the number.
constexpr float rank(int number) { return (number - 1) / 10.0f; }

// Grip, guard, blade; longer and brighter further up the family.
constexpr WeaponModel sword(int number) {
  using namespace pal::weapon;
  const float len = 0.8f + 0.05f * number;
  const eng::Color blade = mix(kSteel, number > 8 ? pal::kGoldMetal : kSteel, rank(number));
  const bool odd = number % 2 == 1;
  return {
      {"Grip", MS::Cylinder, {0, 0.02f, 0}, {0.06f, 0.22f, 0.06f}, {}, kWood},
      // The flat of the blade faces the fighter's side, where the camera stands.
      {"Guard", MS::Box, {0, -0.1f, 0}, {0.08f, 0.05f, odd ? 0.34f : 0.26f}, {}, accent(number)},
      {"Blade",
       MS::Box,
       {0, -0.12f - len / 2, 0},
       {0.025f, len, 0.09f + 0.004f * number},
       {},
       blade},
      {"Tip", MS::Wedge, {0, -0.12f - len - 0.05f, 0}, {0.09f, 0.1f, 0.025f}, {180, 90, 0}, blade},
  };
}

// A long shaft and a block head, bigger with the number.
constexpr WeaponModel hammer(int number) {
  using namespace pal::weapon;
  const float shaft = 0.9f + 0.03f * number;
  const float head = 0.22f + 0.025f * number;
  const bool odd = number % 2 == 1;
  return {
      {"Shaft", MS::Cylinder, {0, -shaft / 2 + 0.1f, 0}, {0.06f, shaft, 0.06f}, {}, kWood},
      {"Head",
       odd ? MS::Box : MS::Cylinder,
       {0, -shaft + 0.05f, 0},
       {head * 1.6f, head, head},
       {0, 0, odd ? 0.0f : 90.0f},
       mix(kDark, kSteel, 0.5f + rank(number) / 2)},
      {"Band",
       MS::Box,
       {0, -shaft + 0.05f, 0},
       {head * 0.4f, head * 1.05f, head * 1.05f},
       {},
       accent(number)},
  };
}

// A shaft and a bevelled head to one side; the even ones have two, the odd ones a hammer poll
// on the back.
constexpr WeaponModel axe(int number) {
  using namespace pal::weapon;
  const float shaft = 0.95f + 0.03f * number;
  const float reach = 0.3f + 0.03f * number;  // from the shaft to the cutting edge
  const float height = 0.2f + 0.02f * number;
  const float y = -shaft + 0.2f;
  const eng::Color iron = mix(kDark, kSteel, 0.55f + rank(number) / 2);
  const eng::Color edge = mix(kSteel, pal::kWhite, 0.3f);
  // The cheek: thick by the shaft, with the flat facing the fighter's side; the bit: a prism
  // that thins to the edge and flares above and below the cheek.
  auto cheek = [&](std::string_view name, float side) {
    return ModelPart{
        name, MS::Box, {0, y, side * reach * 0.3f}, {0.075f, height * 0.7f, reach * 0.5f},
        {},   iron};
  };
  auto bit = [&](std::string_view name, float side) {
    return ModelPart{name,
                     MS::Wedge,
                     {0, y, side * reach * 0.72f},
                     {0.075f, reach * 0.5f, height * 1.5f},
                     {side * 90, 0, 0},
                     edge};
  };
  const ModelPart shaftPart{
      "Shaft", MS::Cylinder, {0, -shaft / 2 + 0.1f, 0}, {0.055f, shaft, 0.055f}, {}, kWood};
  const ModelPart cap{"Cap", MS::Sphere,    {0, -shaft + 0.08f, 0}, {0.09f, 0.09f, 0.09f},
                      {},    accent(number)};
  if (number % 2 == 1)
    return {shaftPart,
            cheek("CheekA", 1),
            bit("BitA", 1),
            {"Poll", MS::Box, {0, y, -0.07f}, {0.09f, height * 0.55f, 0.1f}, {}, iron},
            cap};
  return {shaftPart, cheek("CheekA", 1), bit("BitA", 1), cheek("CheekB", -1), bit("BitB", -1), cap};
}

// The longest shaft and a cone point.
constexpr WeaponModel spear(int number) {
  using namespace pal::weapon;
  const float shaft = 1.3f + 0.05f * number;
  return {
      {"Shaft",
       MS::Cylinder,
       {0, -shaft / 2 + 0.25f, 0},
       {0.045f, shaft, 0.045f},
       {},
       mix(kWood, kDark, rank(number))},
      {"Point",
       MS::Cone,
       {0, -shaft + 0.1f, 0},
       {0.12f + 0.01f * number, 0.3f + 0.02f * number, 0.12f},
       {180, 0, 0},
       kSteel},
      {"Tassel", MS::Sphere, {0, -shaft + 0.33f, 0}, {0.1f, 0.1f, 0.1f}, {}, accent(number)},
  };
}

// A staff with a glowing orb (a ring on the even ones).
constexpr WeaponModel staff(int number) {
  using namespace pal::weapon;
  const float shaft = 1.0f + 0.04f * number;
  const float orb = 0.22f + 0.02f * number;
  return {
      {"Staff", MS::Cylinder, {0, -shaft / 2 + 0.1f, 0}, {0.05f, shaft, 0.05f}, {}, kDark},
      {"Orb",
       number % 2 == 1 ? MS::Sphere : MS::Torus,
       {0, -shaft, 0},
       {orb, orb, orb},
       {},
       mix(kArcane, number > 3 ? kJade : kRuby, rank(number) * 1.5f),
       true},
  };
}

// ---- Icons ------------------------------------------------------------------------------------

// Every icon: the grip at the bottom left, the head at the top right (see icon_shape.h).
using namespace eng::icon;
using eng::IconPart;
using eng::IconShape;

// An icon's head parts over its family's grip; a head's part marked grip() joins the grip.
constexpr IconShape withGrip(eng::Color grip, std::initializer_list<IconPart> head,
                             std::initializer_list<IconPart> under) {
  IconShape s(grip, head);
  for (const IconPart& part : under) {
    if (s.count < IconShape::kMaxParts) s.parts[s.count] = part.grip();
    ++s.count;
  }
  return s;
}

// A sword's guard sits at x = -0.42, at the top of its grip, with a pommel at the bottom.
inline constexpr float kGuard = -0.42f;
constexpr IconShape swordIcon(std::initializer_list<IconPart> head,
                              std::initializer_list<IconPart> grip = {bar(-0.86f, kGuard, 0.055f),
                                                                      disc(-0.9f, 0, 0.085f)}) {
  return withGrip(pal::icon::kGripWood, head, grip);
}
constexpr IconShape hammerIcon(std::initializer_list<IconPart> head) {
  return withGrip(pal::icon::kGripWood, head, {bar(-0.95f, 0.6f, 0.055f)});
}
constexpr IconShape axeIcon(std::initializer_list<IconPart> head,
                            IconPart shaft = bar(-0.95f, 0.68f, 0.05f)) {
  return withGrip(pal::icon::kGripWood, head, {shaft});
}
constexpr IconShape spearIcon(std::initializer_list<IconPart> head,
                              IconPart shaft = bar(-1.0f, 0.48f, 0.04f)) {
  return withGrip(pal::icon::kGripWood, head, {shaft});
}
// The staves' shafts are dark metal.
constexpr IconShape staffIcon(std::initializer_list<IconPart> head,
                              IconPart shaft = bar(-0.95f, 0.42f, 0.05f)) {
  return withGrip(pal::icon::kGripStaff, head, {shaft});
}

}  // namespace looks

}  // namespace data
