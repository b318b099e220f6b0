// Presses: which element is hit, which button is clicked and selected, and what behaviours see.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine_fixture.h"
#include "platform/ui/ui.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// Two canvases on a 720 x 1280 screen (scale 1). Elements are placed by their bottom-left
// corner in canvas units, which are also world pixels here.
struct PressScene {
  Scene scene{"UI"};
  std::map<std::string, int> clicks;

  // The RectTransform is added before fit, so the canvas already has a rectangle when it takes its
  // size from the screen.
  SceneObject& canvas(const std::string& name, int sortingOrder) {
    auto& o = scene.create(name);
    o.add<Canvas>().sortingOrder = sortingOrder;
    o.add<RectTransform>();
    o.get<Canvas>()->fit(Screen{});
    return o;
  }
  // r holds x, y, width and height. With both anchors and the pivot at (0, 0), sizeDelta is the
  // full size and the anchored position is the offset between the two bottom-left corners. LowIcon
  // at (10, 10) inside Low at (100, 100) thus starts at (110, 110) on the canvas.
  SceneObject& box(const std::string& name, SceneObject& parent, Vec4 r) {
    auto& o = scene.create(name, &parent);
    auto& rt = o.add<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = {r.z, r.w};
    rt.setAnchoredPosition({r.x, r.y});
    return o;
  }
  SceneObject& image(const std::string& name, SceneObject& parent, Vec4 r) {
    auto& o = box(name, parent, r);
    o.add<Image>();
    return o;
  }
  // The listener copies name, because the parameter is only a reference, and holds this, so the
  // scene must stay where it was built. A key enters clicks on the first click only, which lets an
  // empty map mean that nothing was clicked.
  Button& button(const std::string& name, SceneObject& parent, Vec4 r) {
    auto& b = image(name, parent, r).add<Button>();
    b.addListener([this, name] { ++clicks[name]; });
    return b;
  }

  PressScene() {
    // Created first but drawn last: sorting order decides, not creation.
    SceneObject& top = canvas("Top", 1);
    SceneObject& base = canvas("Base", 0);
    // Fills the whole lower canvas, so a press that Top lets through always lands here.
    button("Under", base, {0, 0, 720, 1280});

    // Low spans x 100 to 300 and High x 250 to 450 at the same height, so x = 275 is in both and x
    // = 200 in Low alone.
    SceneObject& low = button("Low", top, {100, 100, 200, 200}).object();
    image("LowIcon", low, {10, 10, 30, 30});
    button("High", top, {250, 100, 200, 200});
    box("Label", top, {100, 250, 350, 50}).add<Text>().text = "over both";
    image("Plain", top, {500, 500, 100, 100});
    button("Locked", top, {500, 700, 100, 100}).interactable = false;
    // This disables the Button component only; the Image beside it stays enabled and still blocks
    // the press.
    button("Off", top, {500, 900, 100, 100}).setEnabled(false);
    button("Hidden", top, {100, 500, 100, 100}).object().setActive(false);
    image("Ghost", top, {150, 150, 20, 20}).get<Image>()->setEnabled(false);
  }
};

// Canvas y grows upwards and pointer y downwards from the top, so pointer(275, 200) gives (275,
// 1080).
Vec2 pointer(float x, float y) { return {x, 1280 - y}; }

}  // namespace

TEST(EventSystem, PressGoesToTheTopmostInteractableButton) {
  struct Case {
    const char* what;
    Vec2 at;  // pointer position
    // Empty means that no button is clicked and that the press also clears the earlier selection.
    std::optional<std::string> clicked;
  };
  const Case cases[] = {
      {"overlap: later sibling on top", pointer(275, 200), "High"},
      {"one button only", pointer(200, 200), "Low"},
      {"text is no raycast target", pointer(275, 275), "High"},
      {"child image belongs to its button", pointer(120, 120), "Low"},
      {"disabled image lets the press through", pointer(160, 160), "Low"},
      {"lower canvas where the upper is empty", pointer(650, 1200), "Under"},
      {"inactive button lets the press through", pointer(150, 550), "Under"},
      {"plain image takes the press", pointer(550, 550), std::nullopt},
      {"non-interactable button takes the press", pointer(550, 750), std::nullopt},
      {"disabled button takes the press", pointer(550, 950), std::nullopt},
      {"nowhere", Input::nowhere(), std::nullopt},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps click counts from carrying over.
    PressScene ui;
    EventSystem events;
    events.setSelected(ui.scene.find("Low"));  // a selection from an earlier press
    Input input;
    input.queuePress(c.at, 0);
    // Moves the queued press into the current frame, so it has to come before processPress.
    input.beginFrame();
    events.processPress(ui.scene, input);

    SceneObject* selected = events.selected();
    if (c.clicked) {
      ASSERT_NE(selected, nullptr) << c.what;
      EXPECT_EQ(selected->name(), *c.clicked) << c.what;
      // Comparing the whole map also catches a second click or a click on another button.
      EXPECT_EQ(ui.clicks, (std::map<std::string, int>{{*c.clicked, 1}})) << c.what;
    } else {
      EXPECT_EQ(selected, nullptr) << c.what;
      EXPECT_TRUE(ui.clicks.empty()) << c.what;
    }
  }
}

TEST(EventSystem, FrameWithoutPressKeepsTheSelection) {
  PressScene ui;
  EventSystem events;
  Input input;
  input.queuePress(pointer(200, 200), 0);
  input.beginFrame();
  events.processPress(ui.scene, input);
  // Nothing is queued, so this frame has no press. That differs from a press at nowhere, which
  // clears the selection.
  input.beginFrame();
  events.processPress(ui.scene, input);
  ASSERT_NE(events.selected(), nullptr);
  EXPECT_EQ(events.selected()->name(), "Low");
  EXPECT_EQ(ui.clicks["Low"], 1);
}

TEST(EventSystem, ListenersSeeTheirButtonSelectedAndRunOncePerPress) {
  PressScene ui;
  EventSystem events;
  Button& high = *ui.scene.find("High")->get<Button>();
  std::vector<std::string> seen;
  // The selection must be set before listeners run for this to record "High". Adding a listener
  // here changes the button's list while its click is still being delivered.
  high.addListener([&] {
    seen.push_back(events.selected() ? events.selected()->name() : "none");
    high.addListener([&] { seen.push_back("added"); });  // takes effect from the next click
  });

  Input input;
  input.queuePress(pointer(400, 200), 0);
  input.queuePress(pointer(200, 200), 0);  // a second press before the frame counts as one
  input.beginFrame();
  events.processPress(ui.scene, input);
  EXPECT_EQ(seen, (std::vector<std::string>{"High"}));
  EXPECT_EQ(ui.clicks, (std::map<std::string, int>{{"High", 1}}));
  // One listener from button(), the one added above, and the one that it added during the click.
  EXPECT_EQ(high.listenerCount(), 3u);
}

TEST(EventSystem, DrawOrderAndRaycastAgree) {
  PressScene ui;
  // Sorted by ascending sorting order, so the last canvas is drawn on top; Base comes first
  // although it was created second.
  auto canvases = EventSystem::canvases(ui.scene);
  ASSERT_EQ(canvases.size(), 2u);
  EXPECT_EQ(canvases[0]->object().name(), "Base");
  EXPECT_EQ(canvases[1]->object().name(), "Top");

  std::vector<std::string> drawn;
  EventSystem::forEachDrawable(*canvases[1],
                               [&](SceneObject& o, Graphic&) { drawn.push_back(o.name()); });
  // Parents come before their children and siblings in creation order. Hidden is inactive and
  // Ghost's image is disabled, so both are missing; Off stays because only its Button is disabled.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Low", "LowIcon", "High", "Label", "Plain", "Locked",
                                             "Off"}));

  // The raycast yields the graphic itself, here the icon; finding the button it belongs to is left
  // to processPress.
  Graphic* hit = EventSystem::raycast(ui.scene, pointer(120, 120));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->object().name(), "LowIcon");
  canvases[1]->setEnabled(false);
  EXPECT_EQ(EventSystem::raycast(ui.scene, pointer(120, 120))->object().name(), "Under");
}

namespace {

// Records, in its update, what the UI selected in this frame.
struct SelectionWatcher : Behaviour {
  // Not owned. The button's listener writes to the same vector, so the log shows the order of
  // click and update.
  std::vector<std::string>* log;
  explicit SelectionWatcher(std::vector<std::string>* l) : log(l) {}
  void update() override {
    // Without this check the frames that have no press would add lines too.
    if (!input().pressed()) return;
    SceneObject* s = EventSystem::current().selected();
    log->push_back("update sees " + (s ? s->name() : std::string("nothing")));
  }
};

}  // namespace

TEST(EventSystem, BehavioursSeeThisFramesSelection) {
  EngineFixture f;
  std::vector<std::string> log;
  f.boot([&](Scene& s) {
    auto& canvas = s.create("UiCanvas");
    canvas.add<Canvas>();
    canvas.add<CanvasScaler>().matchWidthOrHeight = 0.22f;
    canvas.add<RectTransform>();
    // Pinned to the top-right corner, so that it moves when the screen changes.
    auto& corner = s.create("CornerButton", &canvas);
    auto& rt = corner.add<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.sizeDelta = {120, 80};
    rt.setAnchoredPosition({-20, -20});
    corner.add<Image>();
    corner.add<Button>().addListener([&] { log.push_back("click"); });
    s.create("Watcher").add<SelectionWatcher>(&log);
  });
  EXPECT_EQ(&EventSystem::current(), &f.engine.events);
  SceneObject& corner = *f.scene().find("CornerButton");

  // The phone's screen differs from the reference; the canvas follows on the next frame.
  f.engine.runtime.screen.setResolution(1080, 2340, true);
  f.frames(1);
  Vec2 anchored = corner.get<RectTransform>()->anchoredPosition();
  EXPECT_NEAR(anchored.x, -20, 1e-3f);
  EXPECT_NEAR(anchored.y, -20, 1e-3f);
  Vec2 c = EventSystem::screenCenter(corner);
  float k = f.scene().find("UiCanvas")->get<Canvas>()->scaleFactor();
  // The pivot is 20 units inside the corner and the centre half of 120 x 80 further in, giving 80
  // from the right and 60 from the top. With k about 1.567 that is roughly (954.7, 94.0).
  EXPECT_NEAR(c.x, 1080 - 80 * k, 1e-2f);
  EXPECT_NEAR(c.y, 60 * k, 1e-2f);

  auto& input = f.engine.runtime.input;
  input.queuePress(c, f.clock().realTime());
  f.frames(1);
  // A press that hits nothing still counts as pressed, so the watcher logs once more, now with the
  // selection cleared.
  input.queuePress(Input::nowhere(), f.clock().realTime());
  f.frames(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"click", "update sees CornerButton", "update sees nothing"}));

  // A selected object that dies is no longer selected.
  input.queuePress(c, f.clock().realTime());
  f.frames(1);
  // Destruction is deferred: the object stays selected until the next frame runs, after which the
  // corner reference must not be used.
  corner.destroy();
  EXPECT_EQ(f.engine.events.selected(), &corner);
  f.frames(1);
  EXPECT_EQ(f.engine.events.selected(), nullptr);
}
