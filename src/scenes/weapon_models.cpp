#include "scenes/weapon_models.h"

#include <cmath>

#include "data/weapons.h"

namespace scenes {

namespace {
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
}  // namespace

SceneObject& buildWeaponModel(eng::Scene& s, SceneObject* parent, int category, int number) {
  using namespace pal::weapon;
  SceneObject& root = node(s, parent, data::weaponName(category, number));
  float t = (number - 1) / 10.0f;  // 0 for the first of a family, growing with the number
  bool odd = number % 2 == 1;
  Color accent = number % 3 == 0 ? pal::kGoldMetal : number % 3 == 1 ? kRuby : kJade;
  switch (category) {
    case 0: {  // Sword: grip, guard, blade; longer and brighter further up the family
      float len = 0.8f + 0.05f * number;
      Color blade = mix(kSteel, number > 8 ? pal::kGoldMetal : kSteel, t);
      mesh(s, &root, "Grip", Shape::Cylinder, {0, 0.02f, 0}, {0.06f, 0.22f, 0.06f}, kWood);
      // The flat of the blade faces the fighter's side, where the camera stands.
      mesh(s, &root, "Guard", Shape::Box, {0, -0.1f, 0}, {0.08f, 0.05f, odd ? 0.34f : 0.26f},
           accent);
      mesh(s, &root, "Blade", Shape::Box, {0, -0.12f - len / 2, 0},
           {0.025f, len, 0.09f + 0.004f * number}, blade);
      mesh(s, &root, "Tip", Shape::Wedge, {0, -0.12f - len - 0.05f, 0}, {0.09f, 0.1f, 0.025f},
           blade, {180, 90, 0});
      break;
    }
    case 1: {  // Hammer: long shaft, a block head, bigger with the number
      float shaft = 0.9f + 0.03f * number;
      float head = 0.22f + 0.025f * number;
      mesh(s, &root, "Shaft", Shape::Cylinder, {0, -shaft / 2 + 0.1f, 0}, {0.06f, shaft, 0.06f},
           kWood);
      mesh(s, &root, "Head", odd ? Shape::Box : Shape::Cylinder, {0, -shaft + 0.05f, 0},
           {head * 1.6f, head, head}, mix(kDark, kSteel, 0.5f + t / 2), {0, 0, odd ? 0 : 90});
      mesh(s, &root, "Band", Shape::Box, {0, -shaft + 0.05f, 0},
           {head * 0.4f, head * 1.05f, head * 1.05f}, accent);
      break;
    }
    case 2: {  // Axe: shaft and a bevelled head to one side (two on the even ones)
      float shaft = 0.95f + 0.03f * number;
      float reach = 0.3f + 0.03f * number;  // from the shaft to the cutting edge
      float height = 0.2f + 0.02f * number;
      float y = -shaft + 0.2f;
      mesh(s, &root, "Shaft", Shape::Cylinder, {0, -shaft / 2 + 0.1f, 0}, {0.055f, shaft, 0.055f},
           kWood);
      Color iron = mix(kDark, kSteel, 0.55f + t / 2), edge = mix(kSteel, pal::kWhite, 0.3f);
      for (float side : {1.0f, -1.0f}) {
        if (side < 0 && odd) {
          // A single-bitted head carries a hammer poll on its back.
          mesh(s, &root, "Poll", Shape::Box, {0, y, -0.07f}, {0.09f, height * 0.55f, 0.1f}, iron);
          break;
        }
        std::string n = side > 0 ? "A" : "B";
        // The cheek: thick by the shaft, with the flat facing the fighter's side.
        mesh(s, &root, "Cheek" + n, Shape::Box, {0, y, side * reach * 0.3f},
             {0.075f, height * 0.7f, reach * 0.5f}, iron);
        // The bit: a prism that thins to the edge and flares above and below the cheek.
        mesh(s, &root, "Bit" + n, Shape::Wedge, {0, y, side * reach * 0.72f},
             {0.075f, reach * 0.5f, height * 1.5f}, edge, {side * 90, 0, 0});
      }
      mesh(s, &root, "Cap", Shape::Sphere, {0, -shaft + 0.08f, 0}, {0.09f, 0.09f, 0.09f}, accent);
      break;
    }
    case 3: {  // Spear: the longest shaft and a cone point
      float shaft = 1.3f + 0.05f * number;
      mesh(s, &root, "Shaft", Shape::Cylinder, {0, -shaft / 2 + 0.25f, 0}, {0.045f, shaft, 0.045f},
           mix(kWood, kDark, t));
      mesh(s, &root, "Point", Shape::Cone, {0, -shaft + 0.1f, 0},
           {0.12f + 0.01f * number, 0.3f + 0.02f * number, 0.12f}, kSteel, {180, 0, 0});
      mesh(s, &root, "Tassel", Shape::Sphere, {0, -shaft + 0.33f, 0}, {0.1f, 0.1f, 0.1f}, accent);
      break;
    }
    default: {  // Special: a staff with a glowing orb or ring
      float shaft = 1.0f + 0.04f * number;
      Color glow = mix(kArcane, number > 3 ? kJade : kRuby, t * 1.5f);
      mesh(s, &root, "Staff", Shape::Cylinder, {0, -shaft / 2 + 0.1f, 0}, {0.05f, shaft, 0.05f},
           kDark);
      auto& orb =
          mesh(s, &root, "Orb", odd ? Shape::Sphere : Shape::Torus, {0, -shaft, 0},
               {0.22f + 0.02f * number, 0.22f + 0.02f * number, 0.22f + 0.02f * number}, glow);
      orb.get<eng::MeshRenderer>()->unlit = true;
      break;
    }
  }
  return root;
}

}  // namespace scenes
