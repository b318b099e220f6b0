#include "scenes/environment.h"

#include <cmath>

#include "scenes/fighters.h"
#include "scenes/shop.h"

namespace scenes {

namespace {

// A theme's colours, and what is not colour: its name, its fog's reach and its kind of scenery.
struct Palette : pal::theme::Colours {
  const char* name;
  float fogStart, fogEnd;
  enum Kind { Ruins, Jungle, Snow } kind;
};

Color darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

const Palette kThemes[2][3] = {
    {{pal::theme::kThemes[0][0], "SunlitRuins", 30, 110, Palette::Ruins},
     {pal::theme::kThemes[0][1], "JungleTemple", 18, 80, Palette::Jungle},
     {pal::theme::kThemes[0][2], "SnowPass", 15, 70, Palette::Snow}},
    {{pal::theme::kThemes[1][0], "RuinsAtDusk", 25, 95, Palette::Ruins},
     {pal::theme::kThemes[1][1], "JungleNight", 12, 60, Palette::Jungle},
     {pal::theme::kThemes[1][2], "SnowDusk", 15, 70, Palette::Snow}},
};

constexpr float kTrackStart = -12, kTrackEnd = track::kEndPoint + 14;

void tree(eng::Scene& s, SceneObject& parent, const std::string& name, Vec3 at, const Palette& p,
          float size) {
  SceneObject& t = node(s, &parent, name, at);
  mesh(s, &t, "Trunk", Shape::Cylinder, {0, 0.8f * size, 0},
       {0.25f * size, 1.6f * size, 0.25f * size}, pal::theme::kTrunk);
  if (p.kind == Palette::Jungle) {
    mesh(s, &t, "Crown", Shape::Sphere, {0, 2.1f * size, 0},
         {1.6f * size, 1.1f * size, 1.6f * size}, p.foliage);
    mesh(s, &t, "Crown2", Shape::Sphere, {0.4f * size, 2.7f * size, 0.2f * size}, Vec3(1.0f * size),
         darker(p.foliage, 1.2f));
  } else {
    Color c = p.kind == Palette::Snow ? darker(p.foliage, 1.1f) : p.foliage;
    mesh(s, &t, "Crown", Shape::Cone, {0, 2.0f * size, 0}, {1.4f * size, 1.8f * size, 1.4f * size},
         c);
    mesh(s, &t, "Top", Shape::Cone, {0, 3.0f * size, 0}, {1.0f * size, 1.3f * size, 1.0f * size},
         p.kind == Palette::Snow ? pal::theme::kSnowCap : darker(c, 1.15f));
  }
}

void pillar(eng::Scene& s, SceneObject& parent, const std::string& name, Vec3 at, const Palette& p,
            float height, bool broken) {
  SceneObject& o = node(s, &parent, name, at);
  mesh(s, &o, "Base", Shape::Box, {0, 0.15f, 0}, {0.9f, 0.3f, 0.9f}, darker(p.stone, 0.85f));
  mesh(s, &o, "Shaft", Shape::Cylinder, {0, 0.3f + height / 2, 0}, {0.6f, height, 0.6f}, p.stone);
  if (!broken)
    mesh(s, &o, "Capital", Shape::Box, {0, 0.4f + height, 0}, {0.9f, 0.2f, 0.9f},
         darker(p.stone, 0.9f));
}

void rock(eng::Scene& s, SceneObject& parent, const std::string& name, Vec3 at, Color c,
          float size) {
  mesh(s, &parent, name, Shape::Sphere, at + Vec3(0, 0.25f * size, 0),
       {1.2f * size, 0.7f * size, 1.0f * size}, c, {0, at.z * 37, 0});
}

// A theme: ground, path, scenery on both sides, the shop slot (child 0) and, last, the prop.
SceneObject& buildTheme(eng::Scene& s, SceneObject& group, const Palette& p, int groupIndex) {
  SceneObject& theme = node(s, &group, p.name);
  auto& env = theme.add<eng::Environment>();
  env.skyTop = p.skyTop;
  env.skyHorizon = p.skyHorizon;
  env.fogColor = p.fog;
  env.ambient = p.ambient;
  env.lightColor = p.light;
  env.fogStart = p.fogStart;
  env.fogEnd = p.fogEnd;
  env.lightDirection = groupIndex == 0 ? Vec3(-0.5f, -1.0f, 0.35f) : Vec3(-0.8f, -0.45f, 0.5f);
  SceneObject& shopSlot = node(s, &theme, "ShopSlot", {0, 0, track::kShopEntrance});
  buildShopRoom(s, shopSlot, darker(p.stone, 0.95f), p.accent);
  shopSlot.setActive(false);

  float len = kTrackEnd - kTrackStart;
  mesh(s, &theme, "Ground", Shape::Box, {0, -0.5f, (kTrackStart + kTrackEnd) / 2},
       {60, 1, len + 40}, p.ground);
  mesh(s, &theme, "Path", Shape::Box, {0, 0.005f, (kTrackStart + kTrackEnd) / 2},
       {3.2f, 0.02f, len}, p.path);
  for (float z = kTrackStart; z < kTrackEnd; z += 4) {
    mesh(s, &theme, "EdgeL", Shape::Box, {-1.75f, 0.06f, z}, {0.3f, 0.12f, 3.6f},
         darker(p.stone, 0.8f));
    mesh(s, &theme, "EdgeR", Shape::Box, {1.75f, 0.06f, z}, {0.3f, 0.12f, 3.6f},
         darker(p.stone, 0.8f));
  }
  // Scenery on the far side of the track (the camera looks across it toward -x) and a little
  // on the near side, kept low so it never hides the fighters.
  int i = 0;
  for (float z = kTrackStart + 2; z < kTrackEnd; z += 5.5f, ++i) {
    float side = -4.0f - static_cast<float>((i * 7) % 5);
    if (p.kind == Palette::Ruins)
      pillar(s, theme, "Pillar" + std::to_string(i), {side, 0, z}, p, 2.5f + (i % 3), i % 4 == 2);
    else
      tree(s, theme, "Tree" + std::to_string(i), {side, 0, z}, p, 0.9f + 0.15f * (i % 4));
    if (i % 2 == 0)
      rock(s, theme, "Rock" + std::to_string(i), {-2.8f, 0, z + 2.5f}, darker(p.stone, 0.75f),
           0.6f);
    if (i % 3 == 1)
      rock(s, theme, "NearRock" + std::to_string(i), {3.2f, 0, z + 1}, darker(p.ground, 0.8f),
           0.4f);
  }
  // The removable prop: an arch near the start, standing beside the track on the far side
  // and turned to face the camera, so that none of it passes between the camera and the hero.
  SceneObject& arch = node(s, &theme, "Arch", {-3.2f, 0, 6}, {0, 90, 0});
  // Its posts are columns with a base and a capital: the near one stands close to the camera and
  // must read as stonework, not as a bare slab.
  for (float x : {-2.3f, 2.3f}) {
    std::string side = x < 0 ? "L" : "R";
    mesh(s, &arch, "Post" + side, Shape::Cylinder, {x, 2, 0}, {0.55f, 3.6f, 0.55f}, p.stone);
    mesh(s, &arch, "PostBase" + side, Shape::Box, {x, 0.15f, 0}, {0.8f, 0.3f, 0.8f},
         darker(p.stone, 0.85f));
    mesh(s, &arch, "PostCap" + side, Shape::Box, {x, 3.85f, 0}, {0.8f, 0.3f, 0.8f},
         darker(p.stone, 0.9f));
  }
  mesh(s, &arch, "Lintel", Shape::Box, {0, 4.2f, 0}, {5.4f, 0.6f, 0.8f}, darker(p.stone, 0.9f));
  mesh(s, &arch, "Banner", Shape::Box, {0, 3.3f, 0}, {1.4f, 1.2f, 0.05f}, p.accent);
  theme.setActive(false);
  return theme;
}

}  // namespace

SceneObject& buildShopRoom(eng::Scene& s, SceneObject& slot, Color wall, Color roof) {
  SceneObject& room = node(s, &slot, "ShopRoom");
  // Child 0 holds the two doors; they swing open toward the track's sides.
  SceneObject& doors = node(s, &room, "Doors", {0, 0, 0});
  // Door 0 is hung rolled over (its open and shut angles carry a roll of 180 degrees), so its
  // panel is built upside down to stand upright.
  SceneObject& door0 = node(s, &doors, "DoorL", {-1.4f, 0, 0}, {0, 0, 180});
  mesh(s, &door0, "Panel", Shape::Box, {-0.7f, -1.5f, 0}, {1.4f, 3, 0.15f}, pal::shop::kDoor);
  SceneObject& door1 = node(s, &doors, "DoorR", {1.4f, 0, 0}, {0, 0, 0});
  mesh(s, &door1, "Panel", Shape::Box, {-0.7f, 1.5f, 0}, {1.4f, 3, 0.15f}, pal::shop::kDoor);
  // A house around the track: the far wall and the far halves of both end walls, the near
  // side left open so the camera sees in (nothing stands between it and the player), a roof whose
  // ridge runs across the track, so its gable and eaves show against the sky. A hanging sign
  // with a coin faces the camera.
  const Color timber = pal::shop::kTimber, trim = darker(wall, 0.78f);
  mesh(s, &room, "WallL", Shape::Box, {-2.6f, 1.8f, 3}, {0.4f, 3.6f, 6.4f}, wall);
  for (float z : {0.0f, 6.0f}) {
    std::string end = z == 0 ? "Front" : "Back";
    mesh(s, &room, end + "WallL", Shape::Box, {-2.15f, 1.8f, z}, {1.3f, 3.6f, 0.4f}, wall);
    mesh(s, &room, end + "Lintel", Shape::Box, {-0.6f, 3.3f, z}, {4.4f, 0.6f, 0.5f}, trim);
  }
  mesh(s, &room, "Plinth", Shape::Box, {-2.6f, 0.15f, 3}, {0.5f, 0.3f, 6.5f}, trim);
  mesh(s, &room, "EaveBeam", Shape::Box, {2.6f, 3.7f, 3}, {0.3f, 0.3f, 6.6f}, timber);
  mesh(s, &room, "FarBeam", Shape::Box, {-2.6f, 3.55f, 3}, {0.5f, 0.3f, 6.6f}, timber);
  // The roof: a prism turned so its slopes face along the track, reaching past the walls.
  mesh(s, &room, "Roof", Shape::Wedge, {0, 4.55f, 3}, {7.6f, 1.7f, 6.6f}, roof, {0, 90, 0});
  mesh(s, &room, "Ridge", Shape::Box, {0, 5.42f, 3}, {6.7f, 0.14f, 0.22f}, darker(roof, 0.7f));
  mesh(s, &room, "Gable", Shape::Wedge, {2.7f, 4.45f, 3}, {6.4f, 1.5f, 0.1f}, darker(wall, 1.08f),
       {0, 90, 0});
  SceneObject& sign = node(s, &room, "Sign", {2.6f, 3.05f, 1.6f});
  mesh(s, &room, "SignChain", Shape::Box, {2.6f, 3.45f, 1.6f}, {0.04f, 0.4f, 0.04f}, timber);
  mesh(s, &sign, "SignBoard", Shape::Cylinder, {0, 0, 0}, {0.9f, 0.08f, 0.9f}, timber, {0, 0, 90});
  mesh(s, &sign, "SignCoin", Shape::Cylinder, {0.05f, 0, 0}, {0.6f, 0.06f, 0.6f},
       pal::shop::kSignCoin, {0, 0, 90});
  mesh(s, &sign, "SignStar", Shape::Cylinder, {0.09f, 0, 0}, {0.26f, 0.04f, 0.26f},
       pal::shop::kSignStar, {0, 0, 90});
  mesh(s, &room, "Counter", Shape::Box, {-1.9f, 0.5f, 3}, {0.8f, 1, 2.4f}, pal::shop::kCounter);
  mesh(s, &room, "CounterTop", Shape::Box, {-1.85f, 1.03f, 3}, {1.0f, 0.08f, 2.6f}, timber);
  mesh(s, &room, "Lantern", Shape::Sphere, {-1.9f, 2.6f, 3}, {0.3f, 0.3f, 0.3f},
       pal::shop::kLantern)
      .get<eng::MeshRenderer>()
      ->unlit = true;
  equipShopRoom(s, room);
  return room;
}

std::vector<SceneObject*> buildEnvironments(eng::Scene& s) {
  std::vector<SceneObject*> groups;
  for (int g = 0; g < 2; ++g) {
    SceneObject& group = node(s, nullptr, g == 0 ? "EnvironmentDay" : "EnvironmentDusk");
    for (int t = 0; t < 3; ++t) buildTheme(s, group, kThemes[g][t], g);
    groups.push_back(&group);
  }
  return groups;
}

std::vector<SceneObject*> buildBackgrounds(eng::Scene& s) {
  std::vector<SceneObject*> out;
  const float x = -45;
  for (int b = 0; b < 4; ++b) {
    SceneObject& bg = node(s, nullptr, "Background" + std::to_string(b), {x, 0, 0});
    for (int i = 0; i < 14; ++i) {
      float z = -20 + i * 10.0f;
      float h = 8 + static_cast<float>((i * 5 + b * 3) % 7) * 2.5f;
      switch (b) {
        case 0:  // mountains
          mesh(s, &bg, "Peak" + std::to_string(i), Shape::Cone, {0, h / 2, z}, {14, h, 10},
               pal::theme::kMountain);
          break;
        case 1:  // stepped pyramids
          for (int k = 0; k < 3; ++k)
            mesh(s, &bg, "Step" + std::to_string(i) + "_" + std::to_string(k), Shape::Box,
                 {0, h * 0.15f + k * h * 0.3f, z}, {9 - k * 2.8f, h * 0.3f, 9 - k * 2.8f},
                 pal::theme::kPyramid);
          break;
        case 2:  // cliffs
          mesh(s, &bg, "Cliff" + std::to_string(i), Shape::Box, {0, h / 2, z}, {8, h * 1.2f, 9.5f},
               pal::theme::kCliff);
          break;
        default:  // towers under a big moon
          mesh(s, &bg, "Tower" + std::to_string(i), Shape::Cylinder, {0, h / 2, z}, {2.5f, h, 2.5f},
               pal::theme::kTower);
          break;
      }
    }
    if (b == 3)
      mesh(s, &bg, "Moon", Shape::Sphere, {-10, 30, 40}, {12, 12, 12}, pal::theme::kMoon)
          .get<eng::MeshRenderer>()
          ->unlit = true;
    bg.setActive(false);
    out.push_back(&bg);
  }
  return out;
}

}  // namespace scenes
