// Canvas scaling, rectangle layout, world placement of UI objects, fill amounts and sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/ui.h"

using namespace eng;

namespace {

constexpr float kEps = 1e-3f;

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
}

Screen screenOf(int w, int h) {
  Screen s;
  s.width = w;
  s.height = h;
  return s;
}

// A scene with one top-level canvas (with a scaler) fitted to a screen.
struct CanvasScene {
  Scene scene{"UI"};
  SceneObject& root = scene.create("Canvas");
  Canvas& canvas = root.add<Canvas>();
  CanvasScaler& scaler = root.add<CanvasScaler>();

  CanvasScene(int w, int h, float match = 0.5f) {
    root.add<RectTransform>();
    scaler.matchWidthOrHeight = match;
    canvas.fit(screenOf(w, h));
  }

  RectTransform& rect(const std::string& name, SceneObject* parent = nullptr) {
    auto& o = scene.create(name, parent ? parent : &root);
    return o.add<RectTransform>();
  }
};

}  // namespace

TEST(CanvasScaler, ScaleFactorAndCanvasPlacement) {
  struct Case {
    int w, h;
    float match, factor;
  };
  const Case cases[] = {
      {720, 1280, 0.0f, 1.0f},
      {720, 1280, 1.0f, 1.0f},
      {1440, 2560, 0.5f, 2.0f},
      {1080, 1920, 0.0f, 1.5f},
      {1440, 1280, 0.0f, 2.0f},  // twice as wide: fitting the width doubles
      {1440, 1280, 1.0f, 1.0f},  // fitting the height keeps the reference
      {1440, 1280, 0.5f, std::sqrt(2.0f)},
      {1440, 640, 0.5f, 1.0f},  // the log blend cancels opposite ratios
      {1080, 2340, 0.22f, 1.5f * std::pow(2340.0f / 1920.0f, 0.22f)},
      {1440, 1280, 1.7f, 1.0f},  // out of range: the nearer end
      {1440, 1280, -3.0f, 2.0f},
      {0, 0, 0.5f, 1.0f},  // no surface yet: stay at the reference scale
  };
  for (const Case& c : cases) {
    std::string what =
        std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
    CanvasScene ui(c.w, c.h, c.match);
    EXPECT_NEAR(ui.scaler.scaleFactorFor(screenOf(c.w, c.h)), c.factor, 1e-4f) << what;
    EXPECT_NEAR(ui.canvas.scaleFactor(), c.factor, 1e-4f) << what;
    expectNear(Vec2(ui.root.transform().localPosition()), {c.w / 2.0f, c.h / 2.0f}, what);
    EXPECT_NEAR(ui.root.transform().localScale().x, c.factor, 1e-4f) << what;
    expectNear(ui.canvas.size(), Vec2(c.w, c.h) / c.factor, what);
    expectNear(ui.root.get<RectTransform>()->size(), Vec2(c.w, c.h) / c.factor, what);
  }
}

TEST(RectTransform, AnchorsPivotAndSizePlaceTheRectangle) {
  // A 1440 x 2560 screen: canvas of 720 x 1280 units at scale 2, so world = 2 * canvas units
  // from the bottom left.
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vec2 size, bottomLeft;  // expected, in canvas units from the canvas's bottom left
  };
  const Case cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {10, -20},
       {100, 50},
       {320, 595}},
      {"bottom left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {100, 50}, {10, 20}},
      {"top right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {100, 50}, {610, 1210}},
      {"pivot off the anchor",
       {0, 1},
       {0, 1},
       {0.5f, 0.5f},
       {100, 50},
       {60, -40},
       {100, 50},
       {10, 1215}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {700, 1240}, {10, 20}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 30}, {720, 120}, {0, 30}},
      {"stretch, pivot at a corner",
       {0.25f, 0},
       {0.75f, 1},
       {0, 1},
       {0, -280},
       {5, -10},
       {360, 1000},
       {185, 270}},
  };
  for (const Case& c : cases) {
    CanvasScene ui(1440, 2560);
    RectTransform& r = ui.rect(c.what);
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.sizeDelta = c.sizeDelta;
    r.setAnchoredPosition(c.anchored);

    expectNear(r.size(), c.size, c.what);
    expectNear(r.anchoredPosition(), c.anchored, c.what);
    auto corners = r.worldCorners();
    expectNear(Vec2(corners[0]), c.bottomLeft * 2.0f, c.what);
    expectNear(Vec2(corners[2]), (c.bottomLeft + c.size) * 2.0f, c.what);
    expectNear(Vec2(corners[1]), Vec2(c.bottomLeft.x, c.bottomLeft.y + c.size.y) * 2.0f, c.what);
  }
}

TEST(RectTransform, NestedAnchorsUseTheParentRectangle) {
  CanvasScene ui(720, 1280);
  // Parent: 200 x 100 with its pivot (its local origin) at its bottom left, on the canvas
  // centre.
  RectTransform& panel = ui.rect("Panel");
  panel.sizeDelta = {200, 100};
  panel.pivot = {0, 0};
  panel.setAnchoredPosition({0, 0});
  // Child: a 20-wide strip along the parent's right edge, its centre 5 units outside.
  RectTransform& strip = ui.rect("Strip", &panel.object());
  strip.anchorMin = {1, 0};
  strip.anchorMax = {1, 1};
  strip.sizeDelta = {20, 0};
  strip.setAnchoredPosition({5, 0});

  expectNear(strip.parentSize(), {200, 100}, "parent size");
  expectNear(strip.size(), {20, 100}, "size");
  expectNear(Vec2(strip.transform().localPosition()), {205, 50}, "local");
  auto corners = strip.worldCorners();
  expectNear(Vec2(corners[0]), {555, 640}, "bottom left");
  expectNear(Vec2(corners[2]), {575, 740}, "top right");

  // A child of a stretched child sees the stretched size.
  RectTransform& fill = ui.rect("Fill", &strip.object());
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 0.5f};
  fill.sizeDelta = {0, 0};
  fill.pivot = {0, 0};
  fill.setAnchoredPosition({0, 0});
  expectNear(fill.size(), {20, 50}, "grandchild size");
  expectNear(Vec2(fill.worldCorners()[0]), {555, 640}, "grandchild corner");
}

TEST(RectTransform, WorldPositionsAgreeWithAnchoredPositions) {
  CanvasScene ui(1440, 2560);  // scale 2
  RectTransform& panel = ui.rect("Panel");
  panel.anchorMin = panel.anchorMax = {0, 0};
  panel.sizeDelta = {400, 400};
  panel.setAnchoredPosition({300, 300});
  panel.transform().setLocalScale({0.5f, 0.5f, 1});  // a scale tween in flight

  RectTransform& coin = ui.rect("Coin", &panel.object());
  coin.anchorMin = coin.anchorMax = {1, 1};
  coin.sizeDelta = {40, 40};
  coin.setAnchoredPosition({-20, -20});

  // Panel pivot at canvas (300, 300) = world (600, 600); the coin sits (180, 180) from it in
  // panel units, scaled by 0.5 and then 2.
  Vec3 world = coin.transform().position();
  expectNear(Vec2(world), {780, 780}, "world from anchored");

  // Game code puts the coin back at a stored world position.
  coin.transform().setPosition({700, 900, 0});
  expectNear(Vec2(coin.transform().position()), {700, 900}, "read back");
  expectNear(coin.anchoredPosition(), Vec2(100, 300) - Vec2(200, 200), "anchored from world");
  // The event system clicks at the centre, as a pointer position (origin top left).
  expectNear(EventSystem::screenCenter(coin.object()), {700, 2560 - 900}, "screen centre");

  // Turning the panel turns its children's rectangles.
  panel.transform().setLocalEulerAngles({0, 0, 90});
  coin.setAnchoredPosition({-20, -20});
  expectNear(Vec2(coin.transform().position()), {600 - 180, 600 + 180}, "rotated");
}

TEST(Canvas, ResizeKeepsElementsAgainstTheirAnchors) {
  CanvasScene ui(720, 1280, 0.0f);  // match the width: a taller screen gives a taller canvas
  RectTransform& banner = ui.rect("Banner");
  banner.anchorMin = banner.anchorMax = {0.5f, 0};
  banner.pivot = {0.5f, 0};
  banner.sizeDelta = {320, 50};
  banner.setAnchoredPosition({0, 10});
  RectTransform& header = ui.rect("Header");
  header.anchorMin = header.anchorMax = {0.5f, 1};
  header.setAnchoredPosition({0, -60});
  RectTransform& backdrop = ui.rect("Backdrop");
  backdrop.anchorMin = {0, 0};
  backdrop.anchorMax = {1, 1};
  backdrop.sizeDelta = {0, 0};
  RectTransform& label = ui.rect("Label", &header.object());
  label.anchorMin = label.anchorMax = {0, 0};
  label.setAnchoredPosition({7, 8});

  ui.canvas.fit(screenOf(720, 1560));

  expectNear(banner.anchoredPosition(), {0, 10}, "banner anchored");
  EXPECT_NEAR(banner.worldCorners()[0].y, 10, kEps);
  expectNear(header.anchoredPosition(), {0, -60}, "header anchored");
  EXPECT_NEAR(header.transform().position().y, 1560 - 60, kEps);
  expectNear(backdrop.size(), {720, 1560}, "backdrop");
  expectNear(label.anchoredPosition(), {7, 8}, "label");

  // Fitting again to the same screen changes nothing.
  Vec3 before = header.transform().localPosition();
  ui.canvas.fit(screenOf(720, 1560));
  EXPECT_EQ(header.transform().localPosition(), before);
}

TEST(RectTransform, ContainsScreenPointFollowsScaleAndRotation) {
  CanvasScene ui(720, 1280);
  RectTransform& bar = ui.rect("Bar");
  bar.sizeDelta = {200, 40};                                     // centred on (360, 640)
  auto at = [](float x, float y) { return Vec2(x, 1280 - y); };  // world to pointer

  EXPECT_TRUE(bar.containsScreenPoint(at(455, 655)));
  EXPECT_TRUE(bar.containsScreenPoint(at(460, 660)));  // the edge counts
  EXPECT_FALSE(bar.containsScreenPoint(at(365, 700)));

  bar.transform().setLocalEulerAngles({0, 0, 90});  // now 40 wide, 200 tall
  EXPECT_TRUE(bar.containsScreenPoint(at(365, 700)));
  EXPECT_FALSE(bar.containsScreenPoint(at(455, 645)));

  bar.transform().setLocalScale({0, 0, 0});
  EXPECT_FALSE(bar.containsScreenPoint(at(360, 640)));
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
  const std::pair<float, float> cases[] = {
      {0.3f, 0.3f},
      {0.0f, 0.0f},
      {1.0f, 1.0f},
      {-0.25f, 0.0f},
      {1.7f, 1.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {std::numeric_limits<float>::infinity(), 1.0f},
      {-std::numeric_limits<float>::infinity(), 0.0f},
  };
  for (auto [in, want] : cases) {
    Image image;
    image.setFillAmount(0.5f);
    image.setFillAmount(in);
    EXPECT_EQ(image.fillAmount(), want) << in;
  }
  // A boss health bar lowered by more than it has left stops at empty.
  Image bar;
  bar.setFillAmount(0.1f);
  bar.setFillAmount(bar.fillAmount() - 0.25f);
  EXPECT_EQ(bar.fillAmount(), 0.0f);
}

TEST(SpriteLibrary, FindLoadAndStablePointers) {
  SpriteLibrary& lib = SpriteLibrary::instance();
  lib.clear();
  const Sprite* check = lib.add({"Sprite/check", Sprite::Shape::Check, {0.2f, 0.9f, 0.3f, 1}});
  const Sprite* sword = lib.add({"Sword_1", Sprite::Shape::Icon});

  EXPECT_EQ(loadSprite("Sprite/check"), check);
  EXPECT_EQ(lib.find("Sword_1"), sword);
  EXPECT_EQ(lib.find("Sword_1")->name, "Sword_1");
  EXPECT_EQ(loadSprite("Sprite/missing"), nullptr);
  EXPECT_EQ(lib.find("check"), nullptr);  // names are exact

  for (int i = 0; i < 1000; ++i) lib.add({"filler_" + std::to_string(i)});
  EXPECT_EQ(lib.find("Sword_1"), sword);
  EXPECT_EQ(sword->name, "Sword_1");

  // A scene built again registers its sprites again; images that hold the old pointer see the
  // new look.
  const Sprite* again = lib.add({"Sprite/check", Sprite::Shape::Check, {1, 1, 1, 1}});
  EXPECT_EQ(again, check);
  EXPECT_EQ(check->color, Color(1, 1, 1, 1));
  EXPECT_EQ(lib.size(), 1002u);
  lib.clear();
  EXPECT_EQ(loadSprite("Sprite/check"), nullptr);
}
