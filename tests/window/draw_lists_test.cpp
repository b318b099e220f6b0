// What the renderer gathers from the scene graph, without a window: the view convention and
// camera choice, what the 3D pass leaves out, and how the UI pass places images and texts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/anim/anim.h"
#include "platform/ui/ui.h"
#include "platform/world/world.h"
#include "render/scene_list.h"
#include "render/ui_list.h"
#include "render/viewport.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using Shape = eng::MeshRenderer::Shape;

// Puts the object at the scene root, so its local position is also its world position. The
// returned reference lets a test deactivate, disable or reparent the object afterwards.
eng::SceneObject& meshAt(eng::Scene& s, const std::string& name, Vec3 at,
                         Shape shape = Shape::Box) {
  auto& o = s.create(name);
  o.transform().setLocalPosition(at);
  o.add<eng::MeshRenderer>().shape = shape;
  return o;
}

// Cameras made here share one position and heading. A test can therefore tell which one was chosen
// by the field of view alone.
eng::Camera& cameraAt(eng::Scene& s, const std::string& name, float fov, int depth) {
  auto& o = s.create(name);
  o.transform().setLocalPosition({11, 2, 0});
  o.transform().setLocalEulerAngles({0, -90, 0});  // looking toward -x
  auto& c = o.add<eng::Camera>();
  c.setFieldOfView(fov);
  c.depth = depth;
  return c;
}

// Where a mesh instance's origin lands, in normalised device coordinates.
Vec3 ndcOf(const render::SceneList& list, const render::MeshInstance& m) {
  // Elements 12 to 14 of the column-major model matrix are its translation. With w = 1 they go
  // through view and projection as a point, and the division by p.w gives the perspective. The
  // point must lie in front of the camera for the result to mean anything.
  eng::Vec4 p = list.projection * list.view * eng::Vec4(m.model[12], m.model[13], m.model[14], 1);
  return Vec3(p) / p.w;
}

// Uses z as the mesh's identity, so meshes looked up this way need z values of their own. Returns
// null when no instance matches. The pointer refers into the list and is good only while that list
// is alive and unchanged.
const render::MeshInstance* instanceAt(const render::SceneList& list, float z) {
  for (const auto& shape : list.instances)
    for (const auto& m : shape)
      if (std::abs(m.model[14] - z) < 1e-4f) return &m;
  return nullptr;
}

class DrawLists : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(DrawLists, TrackRunsToTheRightFromTheDeepestCamera) {
  boot([](eng::Scene& s) {
    cameraAt(s, "Wide", 80, 0);
    cameraAt(s, "Narrow", 30, 1);
    // Its depth of 5 would beat both other cameras if the enabled state were ignored.
    cameraAt(s, "Off", 10, 5).setEnabled(false);
    meshAt(s, "Behind", {0, 0, -2});
    meshAt(s, "Ahead", {0, 0, 2});
  });
  render::SceneList list;
  render::collectScene(scene(), 720, 1280, list);
  ASSERT_TRUE(list.hasCamera);
  // This element of a perspective matrix is 1 / tan(half the vertical field of view). The 30
  // degree camera gives about 3.73, where the 80 degree one would give 1.19 and the disabled 10
  // degree one 11.43, so the value identifies the camera.
  EXPECT_NEAR(list.projection[1][1], 1 / std::tan(glm::radians(15.0f)), 1e-3f)
      << "the enabled camera of highest depth";
  const auto* behind = instanceAt(list, -2);
  const auto* ahead = instanceAt(list, 2);
  // Both pointers are dereferenced below, so a missing mesh has to end the test here.
  ASSERT_TRUE(behind && ahead);
  // Screen right is cross(up, forward): with the camera looking toward -x, +z is on the right.
  EXPECT_GT(ndcOf(list, *ahead).x, 0.1f);
  EXPECT_LT(ndcOf(list, *behind).x, -0.1f);
  // The two meshes mirror each other about the camera's line of sight, at the same height and
  // distance. Any roll in the view would set them at different heights on screen.
  EXPECT_NEAR(ndcOf(list, *ahead).y, ndcOf(list, *behind).y, 1e-4f);
}

// Every mesh but the first has a single reason to be left out, so a wrong count points to one
// broken rule.
TEST_F(DrawLists, OnlyActiveMeshesOutsideTheUiAreDrawnAndFightersCastBlobs) {
  boot([](eng::Scene& s) {
    cameraAt(s, "Cam", 40, 0);
    meshAt(s, "Shown", {0, 0, 1}, Shape::Sphere);
    meshAt(s, "Hidden", {0, 0, 2}).setActive(false);
    auto& parent = s.create("HiddenParent");
    parent.setActive(false);
    // The child stays active itself; its parent's state is what must keep it out of the list.
    auto& child = s.create("UnderHidden", &parent);
    child.add<eng::MeshRenderer>();
    auto& off = meshAt(s, "Disabled", {0, 0, 3});
    off.get<eng::MeshRenderer>()->setEnabled(false);
    auto& canvas = s.create("Canvas");
    canvas.add<eng::RectTransform>();
    canvas.add<eng::Canvas>();
    // The mesh is active and enabled, so its place below the canvas is what excludes it from the
    // 3D pass.
    meshAt(s, "InCanvas", {0, 0, 4}).transform().setParent(&canvas.transform(), false);
    auto& fighter = s.create("Fighter");
    fighter.transform().setLocalPosition({0, 0, 6});
    // The fighter has no MeshRenderer: it must add a shadow without adding to the mesh count.
    fighter.add<eng::AnimationController>();
  });
  render::SceneList list;
  render::collectScene(scene(), 720, 1280, list);
  ASSERT_EQ(list.meshCount(), 1u);
  EXPECT_TRUE(instanceAt(list, 1));
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_FLOAT_EQ(list.shadows[0].z, 6);
  EXPECT_GT(list.shadows[0].radius, 0);
}

// A measure that makes every glyph 0.6 of the pixel size wide and the line 1.2 high.
void fakeMeasure(const std::string& s, int px, bool, int& w, int& h) {
  // "WIN" at 80 px measures 0.6 * 80 * 3 = 144 wide and 96 high. The widths depend on no font, so
  // the expected fit can be worked out by hand.
  w = static_cast<int>(std::lround(0.6 * px * static_cast<double>(s.size())));
  h = static_cast<int>(std::lround(1.2 * px));
}

// rectWidth is in canvas units, and shrinks says whether the text must end up below its nominal
// pixel size to fit.
struct TextCase {
  const char* text;
  float rectWidth;
  eng::Text::Align align;
  bool shrinks;
};

class UiTexts : public DrawLists, public ::testing::WithParamInterface<TextCase> {};

TEST_P(UiTexts, FitInsideTheirRectangleAndFollowTheAlignment) {
  const TextCase c = GetParam();
  boot([&](eng::Scene& s) {
    auto& canvas = s.create("Canvas");
    canvas.add<eng::RectTransform>();
    canvas.add<eng::CanvasScaler>();
    canvas.add<eng::Canvas>();
    auto& label = s.create("Label", &canvas);
    auto& r = label.add<eng::RectTransform>();
    r.sizeDelta = {c.rectWidth, 60};
    r.setAnchoredPosition({0, 0});
    auto& t = label.add<eng::Text>();
    t.text = c.text;
    t.fontSize = 40;
    t.align = c.align;
  });
  // Twice the reference size: every canvas unit is two pixels.
  eng::Screen screen;
  screen.width = 1440;
  screen.height = 2560;
  render::UiList list;
  render::collectUi(scene(), screen, fakeMeasure, list);
  ASSERT_EQ(list.items.size(), 1u);
  const render::UiItem& item = list.items[0];
  ASSERT_EQ(item.shape, render::UiShape::Text);
  float left = item.corner[0].x, right = item.corner[3].x;
  // The rectangle is centred on a 1440 px wide screen, at 720. At two pixels per unit, half its
  // width in pixels equals rectWidth: 300 units run from 420 to 1020.
  float rectLeft = 720 - c.rectWidth, rectRight = 720 + c.rectWidth;
  // Half a pixel of slack leaves room for rounding to whole pixels.
  EXPECT_GE(left, rectLeft - 0.5f);
  EXPECT_LE(right, rectRight + 0.5f);
  int px = list.texts[0].pixelSize;
  // Font size 40 at scale 2 is 80 px. The 21-character label would then be 1008 px wide in a 400
  // px rectangle, and must drop to about 31 px.
  if (c.shrinks)
    EXPECT_LT(px, 80);
  else
    EXPECT_EQ(px, 80);
  // The shrunk cases pass through these checks too, so alignment has to use the reduced width and
  // not the nominal one.
  if (c.align == eng::Text::Align::Left) EXPECT_NEAR(left, rectLeft, 1);
  if (c.align == eng::Text::Align::Right) EXPECT_NEAR(right, rectRight, 1);
  if (c.align == eng::Text::Align::Center) EXPECT_NEAR((left + right) / 2, 720, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiTexts,
    ::testing::Values(TextCase{"WIN", 300, eng::Text::Align::Center, false},
                      TextCase{"WIN", 300, eng::Text::Align::Left, false},
                      TextCase{"WIN", 300, eng::Text::Align::Right, false},
                      TextCase{"A MUCH TOO LONG LABEL", 200, eng::Text::Align::Center, true},
                      TextCase{"A MUCH TOO LONG LABEL", 200, eng::Text::Align::Right, true}));

TEST_F(DrawLists, FilledImagesShowTheirShareFromTheLeftAndSpritesKeepTheirColours) {
  // The first colour is expected as the item's colour and the second as its accent.
  const eng::Sprite* coin = eng::SpriteLibrary::instance().add(
      {"test-coin", eng::Sprite::Shape::Coin, {1, 0.8f, 0.2f, 1}, {0.5f, 0.3f, 0, 1}});
  boot([&](eng::Scene& s) {
    auto& canvas = s.create("Canvas");
    canvas.add<eng::RectTransform>();
    canvas.add<eng::Canvas>();
    auto& bar = s.create("Bar", &canvas);
    bar.add<eng::RectTransform>().sizeDelta = {400, 40};
    auto& fill = bar.add<eng::Image>();
    fill.filled = true;
    fill.setFillAmount(0.25f);
    auto& icon = s.create("Icon", &canvas);
    icon.add<eng::RectTransform>().sizeDelta = {50, 50};
    auto& img = icon.add<eng::Image>();
    img.sprite = coin;
    img.setColor({1, 1, 1, 0.5f});
    auto& hidden = s.create("Clear", &canvas);
    hidden.add<eng::RectTransform>();
    hidden.add<eng::Image>().setColor({1, 1, 1, 0});
  });
  eng::Screen screen;
  render::UiList list;
  render::collectUi(scene(), screen, fakeMeasure, list);
  ASSERT_EQ(list.items.size(), 2u) << "a fully transparent image draws nothing";
  const render::UiItem& bar = list.items[0];
  EXPECT_NEAR(bar.corner[0].x, 360 - 200, 1e-3f);
  // A quarter of 400 is 100, so the quad runs from 160 to 260 while its left edge stays put.
  EXPECT_NEAR(bar.corner[3].x, 360 - 200 + 100, 1e-3f);
  EXPECT_NEAR(bar.half.x, 200, 1e-3f) << "the shape keeps its full size, only the quad is cut";
  const render::UiItem& icon = list.items[1];
  EXPECT_EQ(icon.shape, render::UiShape::Coin);
  // The image is white at half alpha, so the green comes from the sprite and the alpha from the
  // image.
  EXPECT_FLOAT_EQ(icon.color.g, 0.8f);
  EXPECT_FLOAT_EQ(icon.color.a, 0.5f);
  EXPECT_FLOAT_EQ(icon.accent.r, 0.5f);
}

// A drawing-only position moves the rectangle and what it holds as drawn, and nothing of the
// tree: the shaken bar of reduced motion.
TEST_F(DrawLists, ARectangleIsDrawnAtItsDrawingOnlyPosition) {
  // Set while the scene is built and used after boot returns, to move the bar between collections.
  eng::RectTransform* moved = nullptr;
  boot([&](eng::Scene& s) {
    auto& canvas = s.create("Canvas");
    canvas.add<eng::RectTransform>();
    canvas.add<eng::Canvas>();
    auto& bar = s.create("Bar", &canvas);
    moved = &bar.add<eng::RectTransform>();
    moved->sizeDelta = {400, 40};
    bar.add<eng::Image>();
    auto& needle = s.create("Needle", &bar);
    needle.add<eng::RectTransform>().sizeDelta = {8, 60};
    needle.get<eng::RectTransform>()->setAnchoredPosition({100, 0});
    needle.add<eng::Image>();
  });
  eng::Screen screen;
  // Gathers a new list on each call, so the results reflect the tree as it stands then. The bar
  // comes first and its child, the needle, second.
  auto corners = [&] {
    render::UiList list;
    render::collectUi(scene(), screen, fakeMeasure, list);
    EXPECT_EQ(list.items.size(), 2u);
    return std::make_pair(list.items[0].corner[0], list.items[1].corner[0]);
  };
  const auto rest = corners();
  moved->setAnchoredPosition({30, -50});  // the shake
  const auto shaken = corners();
  EXPECT_NEAR(shaken.first.x - rest.first.x, 30, 1e-3f);
  // The anchored position is still (30, -50); the drawing-only one must win over it and put the
  // bar back at its resting place.
  moved->drawAt = Vec2(0, 0);
  const auto drawn = corners();
  // The needle is compared as well, because a child has to follow where its parent is drawn.
  for (auto [a, b] : {std::make_pair(drawn.first, rest.first), {drawn.second, rest.second}}) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }
  EXPECT_EQ(moved->anchoredPosition(), Vec2(30, -50));
}

}  // namespace

namespace {

// Widths between 9:21 and 9:16 of the height fill the window. Beyond that the picture is cut and
// centred: 800 high allows 800 * 9 / 16 = 450 wide, leaving (1280 - 450) / 2 = 415 at the left;
// 720 wide allows 1680 high, leaving 160 below.
TEST(GameViewport, KeepsPortraitProportionsWithBarsAround) {
  struct Case {
    int w, h;
    render::Viewport want;
  } cases[] = {
      {720, 1280, {0, 0, 720, 1280}},    // the layout's own shape fills the window
      {1080, 2340, {0, 0, 1080, 2340}},  // a tall phone, still filled
      {1280, 800, {415, 0, 450, 800}},   // a landscape display: bars left and right
      {720, 2000, {0, 160, 720, 1680}},  // taller than 9:21: bars above and below
  };
  for (const Case& c : cases) {
    render::Viewport v = render::gameViewport(c.w, c.h);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.want.height) << c.w << "x" << c.h;
  }
}

}  // namespace

namespace {

// What a blend over a colour leaves: the tint's colour by its alpha.
eng::Color blended(eng::Color under, eng::Color over) {
  // The result's alpha is fixed at 1, so the colour underneath is taken as opaque.
  float a = over.a;
  return {under.r * (1 - a) + over.r * a, under.g * (1 - a) + over.g * a,
          under.b * (1 - a) + over.b * a, 1};
}

// Full-screen shades are taken out of the list and folded into what they cover: each item
// under them, and the scene under everything, ends in the colour the blends would have left.
TEST(FoldScreenCovers, WhatLiesUnderAShadeEndsAsTheBlendWouldLeaveIt) {
  const float W = 720, H = 1280;
  render::UiList list;
  const eng::Color red{1, 0, 0, 1}, shade{0.05f, 0.05f, 0.1f, 0.55f}, veil{1, 1, 1, 0.25f};
  render::addShape(list, {10, 10, 50, 50}, render::UiShape::RoundedRect, red, 1);  // under both
  // Overhanging the screen by 4 on every side still counts as covering it.
  render::addShape(list, {-4, -4, W + 8, H + 8}, render::UiShape::Rect, shade, 1);
  render::addShape(list, {100, 10, 50, 50}, render::UiShape::Circle, red, 1);  // under the veil
  render::addShape(list, {0, 0, W, H}, render::UiShape::Rect, veil, 1);
  render::addShape(list, {200, 10, 50, 50}, render::UiShape::Rect, red, 1);      // over both
  // Two units short of the full height, which is enough to keep it from being folded.
  render::addShape(list, {0, 0, W, H - 2}, render::UiShape::Rect, shade, 1);     // not all of it
  render::addShape(list, {0, 0, W, H}, render::UiShape::RoundedRect, shade, 1);  // not plain

  eng::Color scene = render::foldScreenCovers(list, W, H);
  // Seven shapes went in and the two full-screen plain rectangles came out. The other five keep
  // their order, which the indices below rely on.
  ASSERT_EQ(list.items.size(), 5u);
  // One tint has to equal two blends in a row. For red under both, the red channel goes 1 to
  // 0.4775 under the shade, then to about 0.608 under the veil.
  auto tinted = [](eng::Color c, eng::Color tint) { return blended(c, tint); };
  const eng::Color ground{0.3f, 0.6f, 0.2f, 1};
  struct Case {
    const char* what;
    eng::Color got, want;
  } cases[] = {
      {"the scene", tinted(ground, scene), blended(blended(ground, shade), veil)},
      {"under both", tinted(red, list.items[0].tint), blended(blended(red, shade), veil)},
      {"under the veil", tinted(red, list.items[1].tint), blended(red, veil)},
      {"over both", tinted(red, list.items[2].tint), red},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.got.r, c.want.r, 1e-5f) << c.what;
    EXPECT_NEAR(c.got.g, c.want.g, 1e-5f) << c.what;
    EXPECT_NEAR(c.got.b, c.want.b, 1e-5f) << c.what;
  }
  // A shade short of an edge, or of another shape, is drawn as it is.
  EXPECT_EQ(list.items[3].shape, render::UiShape::Rect);
  EXPECT_EQ(list.items[4].shape, render::UiShape::RoundedRect);
  // The shape above it is not a cover, so nothing may be folded into this one.
  EXPECT_EQ(list.items[3].tint.a, 0);
}

}  // namespace
