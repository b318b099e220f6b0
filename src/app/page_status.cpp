#include "app/page_status.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_probe.h"
#include "app/recorder.h"
#include "app/trace.h"
#include "platform/ui/ui.h"
#include "render/frame_loop.h"
#include "render/frontend.h"
#include "render/page.h"
#endif

namespace app {

#if defined(__EMSCRIPTEN__)

namespace {

struct Shown {
  eng::Engine* engine = nullptr;
  eng::ProgressStore* store = nullptr;
  const render::Frontend* frontend = nullptr;
  std::unique_ptr<TraceWriter> trace;
  Recorder* recorder = nullptr;
  long frames = 0;
  // Work time of each frame drawn while a timing bar is up, for the page's frame figures.
  std::vector<double> duelFrameMs;
  // And the time from the frame before to this one: what the player sees, the browser's own
  // work included.
  std::vector<double> duelIntervalMs;
  double lastFrameAt = 0;
  // The wall time (render::wallClock) the last frame started at: where its clock stands.
  double frameStartWall = 0;
  bool playing = false;
  std::string text;  // the last answer, kept alive for the caller to read
};

Shown& shown() {
  static Shown s;
  return s;
}

bool shownNamed(eng::Scene& scene, const char* name) {
  eng::SceneObject* o = scene.find(name);
  return o && o->activeInHierarchy() && !o->destroyed();
}

// A level is in play from the start button to its result panel, the shop on its way
// included: in the duel's scene with none of the panels between levels shown.
bool levelInPlay(Shown& s) {
  eng::Scene* scene = s.engine ? s.engine->runtime.scenes.active() : nullptr;
  if (!scene || !app::probe::running().has_value()) return false;
  for (const char* panel : {"StartPanel", "WinPanel", "LosePanel"})
    if (shownNamed(*scene, panel)) return false;
  return true;
}

}  // namespace

void showToPage(eng::Engine& engine, eng::ProgressStore& store, const render::Frontend& frontend,
                Recorder* recorder) {
  Shown& s = shown();
  s.recorder = recorder;
  s.frontend = &frontend;
  s.engine = &engine;
  s.store = &store;
  s.trace = std::make_unique<TraceWriter>(engine, std::cout);
  render::page::feelCues(engine.runtime.cues);
  render::page::readPreferences(engine.runtime.screen);
}

void pageFrameDone(double ms) {
  Shown& s = shown();
  ++s.frames;
  double now = emscripten_get_now();
  if (probe::raisedBar() && s.duelFrameMs.size() < 100000 && s.lastFrameAt > 0) {
    s.duelFrameMs.push_back(ms);
    s.duelIntervalMs.push_back(now - s.lastFrameAt);
  }
  s.lastFrameAt = now;
  s.frameStartWall = render::wallClock() - ms / 1000.0;
  bool playing = levelInPlay(s);
  if (playing != s.playing) render::page::levelPlaying(playing);
  s.playing = playing;
  render::page::frameDrawn();
}

#else

void showToPage(eng::Engine&, eng::ProgressStore&, const render::Frontend&, Recorder*) {}
void pageFrameDone(double) {}

#endif

}  // namespace app

#if defined(__EMSCRIPTEN__)

// Read by web/index.html. Each returns JSON text valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* relic_status() {
  using app::probe::raisedBar;
  auto& s = app::shown();
  eng::Json j;
  j["frames"] = s.frames;
  j["presses"] = s.frontend ? s.frontend->presses() : 0;
  j["renderScale"] = s.frontend ? s.frontend->renderScale() : 1;
  j["sound"] = s.frontend ? s.frontend->soundState() : "off";
  eng::Scene* scene = s.engine ? s.engine->runtime.scenes.active() : nullptr;
  j["scene"] = scene ? scene->name() : "";
  if (s.engine) {
    j["screen"] = {s.engine->runtime.screen.width, s.engine->runtime.screen.height};
    j["gameTime"] = s.engine->runtime.clock.gameTime();
  }
  if (auto running = app::probe::running()) j["running"] = *running;
  if (auto mode = app::probe::mode()) j["mode"] = *mode;
  if (auto action = app::probe::action()) j["action"] = *action;
  if (auto bar = raisedBar()) {
    j["bar"] = {{"attack", bar->attack},        {"index", bar->index},
                {"needle", bar->needleX},       {"judged", bar->judgedX},
                {"moving", bar->moving},        {"rightMin", bar->rightMin},
                {"rightMax", bar->rightMax},    {"perfectMin", bar->perfectMin},
                {"perfectMax", bar->perfectMax}};
    // Where a press at this instant would be judged: the needle has swept on since its last
    // pose, as far as the next frame's step (capped as the loop caps it) will take the clock.
    const double later =
        std::clamp(render::wallClock() - s.frameStartWall, 0.0, render::LoopConfig{}.maxDelta);
    if (auto x = app::probe::judgedAfter(later)) j["bar"]["judgedNow"] = *x;
  }
  eng::Json store = eng::Json::object();
  if (s.store)
    for (const auto& e : s.store->entries()) {
      if (e.kind == eng::StoreKind::Int)
        store[e.key] = e.intValue;
      else
        store[e.key] = e.stringValue;
    }
  j["store"] = store;
  j["duelFrames"] = s.duelFrameMs.size();
  j["ad"] = s.engine && s.engine->ads.showing() != nullptr;
  // Where the last frame drew the hero: [left, top, right, bottom] in the viewport's pixels from
  // its top left, wholly inside the picture, and clear of every card, button and text.
  if (s.frontend && s.frontend->hero().drawn && s.engine) {
    const render::HeroView& h = s.frontend->hero();
    const auto top = static_cast<float>(s.engine->runtime.screen.height);
    j["hero"] = {{"box", {h.box.x0, top - h.box.y1, h.box.x1, top - h.box.y0}},
                 {"inFrame", h.inFrame},
                 {"clear", h.clear}};
  }
  s.text = j.dump();
  return s.text.c_str();
}

// Whether the object of that name in the current scene is shown.
EMSCRIPTEN_KEEPALIVE int relic_active(const char* name) {
  auto& s = app::shown();
  eng::Scene* scene = s.engine ? s.engine->runtime.scenes.active() : nullptr;
  eng::SceneObject* o = scene ? scene->find(name) : nullptr;
  return o && o->activeInHierarchy() && !o->destroyed() ? 1 : 0;
}

// Where the object of that name is, as [x, y] in the game's viewport pixels from its top left
// (the point a scripted click presses); null when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* relic_center(const char* name) {
  auto& s = app::shown();
  eng::Scene* scene = s.engine ? s.engine->runtime.scenes.active() : nullptr;
  eng::SceneObject* o = scene ? scene->find(name) : nullptr;
  eng::Json j;
  if (o && o->activeInHierarchy() && !o->destroyed()) {
    eng::Vec2 c = eng::EventSystem::screenCenter(*o);
    j = {c.x, c.y};
  }
  s.text = j.dump();
  return s.text.c_str();
}

// The box of the object of that name as [left, top, right, bottom] in the game's viewport
// pixels from its top left; null when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* relic_box(const char* name) {
  auto& s = app::shown();
  eng::Scene* scene = s.engine ? s.engine->runtime.scenes.active() : nullptr;
  eng::SceneObject* o = scene ? scene->find(name) : nullptr;
  auto* rt = o ? o->get<eng::RectTransform>() : nullptr;
  eng::Json j;
  if (rt && o->activeInHierarchy() && !o->destroyed()) {
    auto c = rt->worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // World UI pixels have their origin at the bottom left.
    const auto h = static_cast<float>(s.engine->runtime.screen.height);
    j = {x0, h - y1, x1, h - y0};
  }
  s.text = j.dump();
  return s.text.c_str();
}

// The duel frames so far as {"work": [ms], "interval": [ms]}, and a fresh start for the next.
EMSCRIPTEN_KEEPALIVE const char* relic_take_frame_times() {
  auto& s = app::shown();
  s.text = eng::Json{{"work", s.duelFrameMs}, {"interval", s.duelIntervalMs}}.dump();
  s.duelFrameMs.clear();
  s.duelIntervalMs.clear();
  return s.text.c_str();
}

// The recording of the run so far, a scenario that replays to this moment; empty when the run
// is not recorded. Called between frames, so the moment is a frame's end.
EMSCRIPTEN_KEEPALIVE const char* relic_recording() {
  auto& s = app::shown();
  s.text = s.recorder ? s.recorder->sofar() : std::string();
  return s.text.c_str();
}
}

#endif
