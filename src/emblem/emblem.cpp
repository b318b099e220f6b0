#include "emblem/emblem.h"

#include <algorithm>
#include <cmath>

namespace emblem {

namespace {

struct V2 {
  float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float length(V2 a) { return std::sqrt(dot(a, a)); }

struct Colour {
  float r, g, b, a;
};
constexpr Colour rgb(unsigned hex, float a = 1) {
  return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}
Colour mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// `top` painted over `under` (straight alpha).
Colour over(Colour under, Colour top) {
  float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// The emblem's colours, all in one place.
const Colour kSkyTop = rgb(0x3d4f8f), kSkyBottom = rgb(0x161b38), kGlow = rgb(0x6a7fc8);
const Colour kShadow = rgb(0x05060f, 0.4f);
const Colour kRimLight = rgb(0xe7b35a), kRimDark = rgb(0x9a5e22);
const Colour kFaceLight = rgb(0xb83a36), kFaceDark = rgb(0x641a22);
const Colour kRivet = rgb(0xf7dc8f);
const Colour kBossLight = rgb(0xffe08a), kBossDark = rgb(0xc98a26);
const Colour kBladeLight = rgb(0xf1f5fa), kBladeDark = rgb(0xa3afc0);
const Colour kGuard = rgb(0xe2ab3f), kGrip = rgb(0x5e3519), kOutline = rgb(0x10131f);
const Colour kBarRed = rgb(0xe0483a), kBarGreen = rgb(0x47c45a), kBarGold = rgb(0xf6c93e);
const Colour kNeedle = rgb(0xffffff);

// Signed distances: negative inside.
float circle(V2 p, V2 c, float r) { return length(p - c) - r; }
float roundedBox(V2 p, V2 c, V2 half, float radius) {
  V2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// Distance to the segment a-b, less the half width: a capsule.
float capsule(V2 p, V2 a, V2 b, float halfWidth) {
  V2 ab = b - a;
  float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
  return length(p - (a + ab * t)) - halfWidth;
}

// Layout in emblem units: the square runs from -1 to 1 on both axes, y pointing down. Every
// part of the emblem keeps within 0.8 of the centre (the maskable safe circle).
const V2 kShieldCentre{0, -0.14f};
constexpr float kShieldRadius = 0.5f, kRimWidth = 0.085f, kBossRadius = 0.115f;
const V2 kHilt{-0.42f, 0.28f}, kTip{0.44f, -0.58f};
constexpr float kGuardAt = 0.2f, kBladeHalf = 0.072f, kTipLength = 0.16f;
const V2 kBarCentre{0, 0.5f}, kBarHalf{0.44f, 0.085f};
constexpr float kBarOutline = 0.035f, kGoldHalf = 0.1f, kGreenHalf = 0.27f, kNeedleX = 0.04f;

float shieldDistance(V2 p) { return circle(p, kShieldCentre, kShieldRadius); }

struct Sword {
  float blade, guard, grip, pommel;
  bool darkSide;
};
Sword sword(V2 p) {
  V2 axis = kTip - kHilt;
  float len = length(axis);
  V2 dir = axis * (1 / len), normal{-dir.y, dir.x};
  V2 guardPoint = kHilt + axis * kGuardAt;
  // The blade: straight from the guard, narrowing to the point over its last stretch.
  float along = dot(p - guardPoint, dir), across = dot(p - guardPoint, normal);
  float bladeLen = len * (1 - kGuardAt);
  float half = kBladeHalf * std::clamp((bladeLen - along) / kTipLength, 0.0f, 1.0f);
  float blade = std::max({-along, along - bladeLen, std::fabs(across) - half});
  Sword s;
  s.blade = blade;
  s.darkSide = across > 0;
  s.guard = capsule(p, guardPoint + normal * 0.17f, guardPoint - normal * 0.17f, 0.038f);
  s.grip = capsule(p, kHilt, guardPoint, 0.04f);
  s.pommel = circle(p, kHilt, 0.062f);
  return s;
}
float swordDistance(V2 p) {
  Sword s = sword(p);
  return std::min({s.blade, s.guard, s.grip, s.pommel});
}

float barDistance(V2 p) { return roundedBox(p, kBarCentre, kBarHalf, kBarHalf.y); }
float needleDistance(V2 p) {
  return roundedBox(p, {kNeedleX, kBarCentre.y}, {0.024f, 0.14f}, 0.012f);
}

Colour background(V2 p, Style style) {
  if (style == Style::LayerForeground) return {0, 0, 0, 0};
  if (style == Style::Icon && roundedBox(p, {0, 0}, {0.92f, 0.92f}, 0.34f) > 0) return {0, 0, 0, 0};
  Colour c = mix(kSkyTop, kSkyBottom, (p.y + 1) / 2);
  float glow = std::max(0.0f, 1 - length(p - kShieldCentre) / 0.95f);
  return mix(c, kGlow, glow * glow * 0.55f);
}

// The colour at one point of the emblem.
Colour sample(V2 p, Style style) {
  Colour c = background(p, style);
  if (style == Style::LayerBackground) return c;
  if (c.a <= 0 && style != Style::LayerForeground) return c;
  // On the tile the emblem may use more of the square than the safe circle allows; on an
  // adaptive icon's layer, less: the 0.8 of the maskable circle becomes 0.56 of the 0.61 allowed.
  if (style == Style::Icon) p = p * (1 / 1.1f);
  if (style == Style::LayerForeground) p = p * (1 / 0.7f);
  const V2 shadowShift{0.03f, 0.045f};
  V2 ps = p - shadowShift;
  if (shieldDistance(ps) < 0 || swordDistance(ps) < 0 || barDistance(ps) < kBarOutline)
    c = over(c, kShadow);

  // Shield: bronze rim lit from the upper left, red face, rivets and a gold boss.
  V2 q = p - kShieldCentre;
  float r = length(q);
  float light = (-(q.x + q.y) / (kShieldRadius * 1.4142f) + 1) / 2;
  if (r < kShieldRadius) {
    if (r > kShieldRadius - kRimWidth) {
      c = mix(kRimDark, kRimLight, light);
      float mid = kShieldRadius - kRimWidth / 2;
      for (int i = 0; i < 8; ++i) {
        float a = i * 0.785398f + 0.3927f;
        V2 at = kShieldCentre + V2{std::cos(a), std::sin(a)} * mid;
        if (circle(p, at, 0.022f) < 0) c = kRivet;
      }
    } else {
      c = mix(kFaceDark, kFaceLight, light * 0.8f + 0.2f * (1 - r / kShieldRadius));
      if (r > kShieldRadius - kRimWidth - 0.018f) c = mix(c, kOutline, 0.45f);
    }
    if (r < kBossRadius) c = mix(kBossDark, kBossLight, light + 0.15f);
  }

  // Sword across the shield.
  Sword s = sword(p);
  float outline = 0.02f;
  if (std::min({s.blade, s.guard, s.grip, s.pommel}) < outline) c = kOutline;
  if (s.blade < 0) c = s.darkSide ? kBladeDark : kBladeLight;
  if (s.grip < 0) c = kGrip;
  if (s.guard < 0 || s.pommel < 0) c = kGuard;

  // Timing bar: red, green and gold zones, the needle in the gold.
  if (barDistance(p) < kBarOutline) c = kOutline;
  if (barDistance(p) < 0) {
    float x = std::fabs(p.x - kBarCentre.x);
    c = x <= kGoldHalf ? kBarGold : x <= kGreenHalf ? kBarGreen : kBarRed;
  }
  if (needleDistance(p) < 0.022f) c = kOutline;
  if (needleDistance(p) < 0) c = kNeedle;
  return c;
}

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

Image draw(int size, Style style) {
  Image img;
  size = std::max(size, 1);
  img.width = img.height = size;
  img.rgba.resize(static_cast<size_t>(size) * size * 4);
  // Several samples a pixel smooth the edges; small icons get more so thin parts stay even.
  const int n = size < 128 ? 6 : 3;
  const float step = 2.0f / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Averaged in premultiplied form, so transparent samples do not darken the edge.
      float r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          V2 p{-1 + (x + (i + 0.5f) / n) * step, -1 + (y + (j + 0.5f) / n) * step};
          Colour c = sample(p, style);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      uint8_t* out = img.rgba.data() + (static_cast<size_t>(y) * size + x) * 4;
      float inv = a > 0 ? 1 / a : 0;
      out[0] = toByte(r * inv);
      out[1] = toByte(g * inv);
      out[2] = toByte(b * inv);
      out[3] = toByte(a / (n * n));
    }
  }
  return img;
}

}  // namespace emblem
