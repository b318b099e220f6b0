#pragma once
// A small picture described by distance-field parts, for the front end to draw: an item's icon
// as a handful of primitives and their numbers, so that the drawing code knows shapes and
// nothing of what they show. The frame: x runs from -1 (bottom left of the icon) to 1 (top
// right) along the diagonal, y across it, both in halves of the icon's smaller side.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/core/core.h"

namespace eng {

struct IconPart {
  // Each kind names the numbers it takes in p, in that order. Centres are (cx, cy), half sizes
  // (bx, by); an axis-aligned box's corner radius r.
  enum class Kind : uint8_t {
    Bar,          // x0, x1, w: a bar along x from x0 to x1, half width w
    Blade,        // x0, x1, w0, w1, bulge, bend, wave, teeth: a blade along x to a point at x1
    TurnedBlade,  // o, x0, x1, w0, w1, bulge, bend, wave, teeth: a blade along y, from x = o
    Box,          // cx, cy, bx, by
    RoundBox,     // cx, cy, bx, by, r
    RoundFrame,   // cx, cy, bx, by, r, w: the rim of a round box, half width w
    Rhombus,      // cx, cy, bx, by
    Triangle,     // three corners
    Quad,         // four corners, in order
    Disc,         // cx, cy, radius
    Ring,         // cx, cy, radius, w: a circle's rim of half width w
    Annulus,      // x, dx, outer, inner: a ring between two radii centred on y = 0 at x - dx
    Star,         // cx, cy, size, r, rf: a five-pointed star pointing along x
    Spokes,       // cx, cy, o, bx, by: four bars on the diagonals, o from the centre
    Above,        // y0: where |y| > y0 (both sides of the axis)
    Beyond,       // y0: where y > y0
    Slab,         // x, w: where |x - x| < w
    Taper,        // x, w, k: where |x - x| < w + k |y|
    Before,       // x, o: where x < x + o
  };
  // Which of the two regions a part belongs to: the head (drawn in the item's colour) or the
  // grip (in the icon's grip colour).
  enum class Layer : uint8_t { Head, Grip };
  // How a part joins what its layer holds so far: added to it, kept where both are, or cut
  // out of it. A layer's first part is always added.
  enum class Join : uint8_t { Add, Keep, Cut };

  Kind kind = Kind::Disc;
  Layer layer = Layer::Head;
  Join join = Join::Add;
  std::array<float, 9> p{};

  constexpr IconPart grip() const {
    IconPart c = *this;
    c.layer = Layer::Grip;
    return c;
  }
  constexpr IconPart keep() const {
    IconPart c = *this;
    c.join = Join::Keep;
    return c;
  }
  constexpr IconPart cut() const {
    IconPart c = *this;
    c.join = Join::Cut;
    return c;
  }
};

// How many numbers each kind takes.
constexpr int iconPartArity(IconPart::Kind k) {
  using K = IconPart::Kind;
  switch (k) {
    case K::Bar:
      return 3;
    case K::Blade:
      return 8;
    case K::TurnedBlade:
      return 9;
    case K::Box:
    case K::Rhombus:
    case K::Annulus:
      return 4;
    case K::RoundBox:
    case K::Star:
    case K::Spokes:
      return 5;
    case K::RoundFrame:
    case K::Triangle:
      return 6;
    case K::Quad:
      return 8;
    case K::Disc:
    case K::Taper:
      return 3;
    case K::Ring:
      return 4;
    case K::Above:
    case K::Beyond:
      return 1;
    case K::Slab:
    case K::Before:
      return 2;
  }
  return 0;
}

struct IconShape {
  static constexpr int kMaxParts = 8;
  std::array<IconPart, kMaxParts> parts{};
  int count = 0;
  Color grip{1, 1, 1, 1};

  constexpr IconShape() = default;
  constexpr IconShape(Color gripColor, std::initializer_list<IconPart> list) : grip(gripColor) {
    for (const IconPart& part : list) {
      if (count < kMaxParts) parts[count] = part;
      ++count;  // one too many shows in sound() below
    }
  }

  // Both layers present, each opened by an added part, and no more parts than there is room.
  constexpr bool sound() const {
    if (count < 1 || count > kMaxParts) return false;
    bool seen[2] = {false, false};
    for (int i = 0; i < count; ++i) {
      const int layer = static_cast<int>(parts[i].layer);
      if (!seen[layer] && parts[i].join != IconPart::Join::Add) return false;
      seen[layer] = true;
    }
    return seen[0] && seen[1];
  }
};

// The parts, by kind, in the order of their numbers (see IconPart::Kind).
namespace icon {
using K = IconPart::Kind;
constexpr IconPart bar(float x0, float x1, float w) { return {K::Bar, {}, {}, {x0, x1, w}}; }
constexpr IconPart blade(float x0, float x1, float w0, float w1, float bulge = 0, float bend = 0,
                         float wave = 0, float teeth = 0) {
  return {K::Blade, {}, {}, {x0, x1, w0, w1, bulge, bend, wave, teeth}};
}
constexpr IconPart turnedBlade(float o, float x0, float x1, float w0, float w1, float bend) {
  return {K::TurnedBlade, {}, {}, {o, x0, x1, w0, w1, 0, bend, 0, 0}};
}
constexpr IconPart box(float cx, float cy, float bx, float by) {
  return {K::Box, {}, {}, {cx, cy, bx, by}};
}
constexpr IconPart roundBox(float cx, float cy, float bx, float by, float r) {
  return {K::RoundBox, {}, {}, {cx, cy, bx, by, r}};
}
constexpr IconPart roundFrame(float cx, float cy, float bx, float by, float r, float w) {
  return {K::RoundFrame, {}, {}, {cx, cy, bx, by, r, w}};
}
constexpr IconPart rhombus(float cx, float cy, float bx, float by) {
  return {K::Rhombus, {}, {}, {cx, cy, bx, by}};
}
constexpr IconPart triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return {K::Triangle, {}, {}, {ax, ay, bx, by, cx, cy}};
}
constexpr IconPart quad(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                        float dy) {
  return {K::Quad, {}, {}, {ax, ay, bx, by, cx, cy, dx, dy}};
}
constexpr IconPart disc(float cx, float cy, float r) { return {K::Disc, {}, {}, {cx, cy, r}}; }
constexpr IconPart ring(float cx, float cy, float r, float w) {
  return {K::Ring, {}, {}, {cx, cy, r, w}};
}
constexpr IconPart annulus(float x, float dx, float outer, float inner) {
  return {K::Annulus, {}, {}, {x, dx, outer, inner}};
}
constexpr IconPart star(float cx, float cy, float size, float r, float rf) {
  return {K::Star, {}, {}, {cx, cy, size, r, rf}};
}
constexpr IconPart spokes(float cx, float cy, float o, float bx, float by) {
  return {K::Spokes, {}, {}, {cx, cy, o, bx, by}};
}
constexpr IconPart above(float y0) { return {K::Above, {}, {}, {y0}}; }
constexpr IconPart beyond(float y0) { return {K::Beyond, {}, {}, {y0}}; }
constexpr IconPart slab(float x, float w) { return {K::Slab, {}, {}, {x, w}}; }
constexpr IconPart taper(float x, float w, float k) { return {K::Taper, {}, {}, {x, w, k}}; }
constexpr IconPart before(float x, float o) { return {K::Before, {}, {}, {x, o}}; }
}  // namespace icon

}  // namespace eng
