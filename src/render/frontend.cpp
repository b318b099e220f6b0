#include "render/frontend.h"

#include <SDL.h>
#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "render/ad_screen.h"
#include "render/audio.h"
#include "render/framing.h"
#include "render/gl.h"
#include "render/page.h"
#include "render/png.h"
#include "render/render_scale.h"
#include "render/scene_renderer.h"
#include "render/scene_target.h"
#include "render/shader.h"
#include "render/text_cache.h"
#include "render/ui_renderer.h"
#include "render/viewport.h"
#include "render/window.h"

namespace render {

struct Frontend::Parts {
  // Closed before the window shuts SDL down.
  ~Parts() {
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  }
  std::unique_ptr<Window> window;
  // After the window: it closes its device before the window shuts SDL down.
  std::unique_ptr<Audio> audio;
  std::unique_ptr<TextCache> text;
  SceneRenderer scene;
  SceneTarget sceneTarget;
  ScaleGovernor governor;
  UiRenderer ui;
  AdScreen ads;
  SceneList sceneList;
  UiList uiList;
  UiList sideList;  // the dimming beside the play area
  MeasureText measure;
  std::vector<SDL_GameController*> pads;
};

namespace {

Viewport viewportOf(const Window& w) { return gameViewport(w.drawableWidth(), w.drawableHeight()); }

// The notice band over the game: dark and opaque enough to read on any scene.
const eng::Color kNoticeBand{0.08f, 0.06f, 0.1f, 0.9f}, kNoticeText{1, 0.86f, 0.45f, 1};

// The controller id of the events a scripted run pushes: they count in a run that takes no
// input from the player.
constexpr SDL_JoystickID kScriptedPad = -2;

// Pixels per reference unit: the canvas scaler's blend of both axes at match 0.5.
float unitFor(int w, int h) { return std::sqrt((w / 720.0f) * (h / 1280.0f)); }

}  // namespace

double wallClock() { return Window::now(); }

Frontend::Frontend(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Parts holds the window first, so the GL objects go before the context that owns them.
Frontend::~Frontend() = default;

std::unique_ptr<Frontend> Frontend::open(const FrontendConfig& config, std::string& error) {
  auto f = openWindow(config, error);
  if (!f) return nullptr;
  while (f->openPart(error)) {
  }
  while (error.empty() && f->finishPart(error)) {
  }
  if (!error.empty()) return nullptr;
  return f;
}

std::unique_ptr<Frontend> Frontend::openWindow(const FrontendConfig& config, std::string& error) {
  auto parts = std::make_unique<Parts>();
  WindowConfig wc;
  wc.fullscreen = config.fullscreen;
  wc.vsync = config.vsync;
  parts->window = Window::open(wc, error);
  if (!parts->window) return nullptr;
  std::unique_ptr<Frontend> f(new Frontend(std::move(parts)));
  f->config_ = config;
  return f;
}

bool Frontend::openPart(std::string& error) {
  Parts& p = *parts_;
  error.clear();
  switch (partsOpen_++) {
    case 0: {
      std::string notice;
      p.audio = Audio::open(notice);
      if (!notice.empty()) std::fprintf(stderr, "relic-skirmish: %s\n", notice.c_str());
      return true;
    }
    case 1: {
      p.text = TextCache::open(FontPaths{}, error);
      if (!p.text) return false;
      TextCache* cache = p.text.get();
      p.measure = [cache](const std::string& s, int px, bool bold, int& w, int& h) {
        cache->measure(s, px, bold, w, h);
      };
      return true;
    }
    case 2:
      // Before the others are handed over: its shader is waited for here, and the driver works
      // in order.
      p.sceneTarget.init(error);
      return error.empty();
    case 3:
      p.scene.start();
      return true;
    case 4:
      p.ui.start(config_.icons);
      // Sent to the driver now, so that it compiles them while the session starts.
      glFlush();
      shadersHandedAt_ = wallClock();
      return false;
    default:
      return false;
  }
}

bool Frontend::finishPart(std::string& error) {
  Parts& p = *parts_;
  error.clear();
  // Frames waited, at most, before the shaders are waited for instead.
  constexpr int kMostWaits = 120;
  const bool ready = partsFinished_ == 0 ? p.scene.ready() : p.ui.ready();
  waiting_ = true;
  if (!ready && waits_++ < kMostWaits) return true;
  // A browser compiles in its graphics process, beside the page. Where it cannot say when it is
  // done, the page gives it a moment in frames of its own before waiting on it: a wait there is
  // a long task (tens of milliseconds each in a software renderer), the moment at most a few
  // frames more before the first.
  constexpr double kBlindCompileSeconds = 0.15;
  if (page::inPage() && !ShaderProgram::driverTellsReady() &&
      wallClock() - shadersHandedAt_ < kBlindCompileSeconds)
    return true;
  waiting_ = false;
  switch (partsFinished_++) {
    case 0:
      return p.scene.finish(error);
    case 1:
      p.ui.finish(error);
      return false;
    default:
      return false;
  }
}

const char* Frontend::soundState() const {
  switch (parts_->audio->state()) {
    case Audio::State::Making:
      return "making";
    case Audio::State::Waiting:
      return "waiting";
    case Audio::State::On:
      return "on";
    case Audio::State::Off:
      break;
  }
  return "off";
}

int Frontend::width() const { return parts_->window->drawableWidth(); }
int Frontend::height() const { return parts_->window->drawableHeight(); }
bool Frontend::vsync() const { return parts_->window->vsync(); }

float Frontend::renderScale() const {
  return config_.renderScale > 0 ? config_.renderScale : parts_->governor.scale();
}

void Frontend::frameTimed(double ms, bool needleSweeping) {
  if (config_.renderScale > 0) return;
  parts_->governor.frame(ms, needleSweeping);
}

void Frontend::press(eng::Engine& engine, float x, float y, double timestamp) {
  // From drawable pixels (origin top left) to the game's viewport; a press on the bars
  // around it still counts as a tap, on no element.
  Viewport v = viewportOf(*parts_->window);
  float top = static_cast<float>(height() - v.y - v.height);
  eng::Vec2 p(x - static_cast<float>(v.x), y - top);
  bool inside = p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(v.width) &&
                p.y <= static_cast<float>(v.height);
  if (engine.ads.showing()) {
    if (inside)
      parts_->ads.press(engine.ads, engine.runtime.clock.realTime(),
                        {p.x, static_cast<float>(v.height) - p.y}, v.width, v.height,
                        unitFor(v.width, v.height));
    return;
  }
  if (config_.playerInput) {
    ++presses_;
    engine.runtime.input.queuePress(inside ? p : eng::Input::nowhere(), timestamp);
  }
}

void Frontend::tapOrEnter(eng::Engine& engine, double timestamp) {
  if (eng::EventSystem::current().focused())
    engine.runtime.input.queueKey(eng::Key::Enter);
  else
    engine.runtime.input.queuePress(eng::Input::nowhere(), timestamp);
}

void Frontend::padButton(eng::Engine& engine, int button, double timestamp) {
  eng::Input& in = engine.runtime.input;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      tapOrEnter(engine, timestamp);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      in.queueKey(eng::Key::Escape);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      in.queueKey(eng::Key::Up);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      in.queueKey(eng::Key::Down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      in.queueKey(eng::Key::Left);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      in.queueKey(eng::Key::Right);
      break;
    default:
      break;
  }
}

bool Frontend::pushPadButton(const std::string& name) {
  static const std::pair<const char*, int> kButtons[] = {
      {"a", SDL_CONTROLLER_BUTTON_A},
      {"b", SDL_CONTROLLER_BUTTON_B},
      {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
      {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
      {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
  for (const auto& [n, button] : kButtons)
    if (name == n) {
      SDL_Event e{};
      e.type = SDL_CONTROLLERBUTTONDOWN;
      e.cbutton.which = kScriptedPad;
      e.cbutton.button = static_cast<Uint8>(button);
      e.cbutton.state = SDL_PRESSED;
      e.cbutton.timestamp = SDL_GetTicks();
      return SDL_PushEvent(&e) == 1;
    }
  return false;
}

void Frontend::pollEvents(eng::Engine& engine, double lastFrameWall, double delta) {
  Window& win = *parts_->window;
  const double base = engine.runtime.clock.realTime();
  auto stamp = [&](Uint32 ticks) {
    return base +
           std::clamp(Window::fromEventTicks(ticks) - lastFrameWall, 0.0, std::max(0.0, delta));
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_KEYDOWN ||
        e.type == SDL_CONTROLLERBUTTONDOWN)
      parts_->audio->pressed();
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          win.refreshSize();
        if (config_.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          pause_.hold(Pause::Reason::FocusLost, true);
        if (config_.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          pause_.hold(Pause::Reason::FocusLost, false);
        if (config_.pauseWhenHidden && e.window.event == SDL_WINDOWEVENT_HIDDEN)
          pause_.hold(Pause::Reason::Hidden, true);
        if (config_.pauseWhenHidden && e.window.event == SDL_WINDOWEVENT_SHOWN)
          pause_.hold(Pause::Reason::Hidden, false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID)
          press(engine, static_cast<float>(e.button.x) * win.pixelScaleX(),
                static_cast<float>(e.button.y) * win.pixelScaleY(), stamp(e.button.timestamp));
        break;
      case SDL_FINGERDOWN:
        press(engine, e.tfinger.x * static_cast<float>(win.drawableWidth()),
              e.tfinger.y * static_cast<float>(win.drawableHeight()), stamp(e.tfinger.timestamp));
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          parts_->pads.push_back(pad);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if ((config_.playerInput || e.cbutton.which == kScriptedPad) && !engine.ads.showing())
          padButton(engine, e.cbutton.button, stamp(e.cbutton.timestamp));
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        eng::Input& in = engine.runtime.input;
        if (config_.playerInput && !engine.ads.showing()) {
          if (key == SDLK_SPACE) tapOrEnter(engine, stamp(e.key.timestamp));
          // The menu keys; the game decides what they reach (Escape never closes the window).
          if (key == SDLK_TAB) in.queueKey(eng::Key::Tab);
          if (key == SDLK_RETURN || key == SDLK_KP_ENTER) in.queueKey(eng::Key::Enter);
          if (key == SDLK_ESCAPE) in.queueKey(eng::Key::Escape);
          if (key == SDLK_UP) in.queueKey(eng::Key::Up);
          if (key == SDLK_DOWN) in.queueKey(eng::Key::Down);
          if (key == SDLK_LEFT) in.queueKey(eng::Key::Left);
          if (key == SDLK_RIGHT) in.queueKey(eng::Key::Right);
        }
        // The mute shortcut; the game decides what it does.
        if (key == SDLK_m && config_.playerInput) in.queueKey('m');
        if (e.key.keysym.sym == SDLK_F11) {
          auto* w = static_cast<SDL_Window*>(win.sdlWindow());
          bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          win.refreshSize();
        }
        break;
      }
      default:
        break;
    }
  }
  pause_.apply(engine.runtime.clock);
  parts_->audio->update(engine, pause_.active());
  eng::Screen& screen = engine.runtime.screen;
  Viewport v = viewportOf(win);
  screen.width = v.width;
  screen.height = v.height;
  screen.fullScreen = (SDL_GetWindowFlags(static_cast<SDL_Window*>(win.sdlWindow())) &
                       SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Frontend::draw(eng::Engine& engine) {
  Parts& p = *parts_;
  Viewport v = viewportOf(*p.window);
  eng::Screen& screen = engine.runtime.screen;
  screen.width = v.width;
  screen.height = v.height;
  // A choice in the settings holds from the next frame on, over the command line's; the
  // governor then starts afresh from the full scale.
  if (screen.renderScaleChoice != choiceSeen_) {
    choiceSeen_ = screen.renderScaleChoice;
    if (choiceSeen_ >= 0) {
      config_.renderScale = scaleOfPercent(choiceSeen_);
      p.governor = ScaleGovernor{};
    }
  }
  // The framing behind a panel glides, unless the device asks for less motion.
  collectFrame(engine, screen, p.measure, p.ads, p.sceneList, p.uiList,
               screen.prefersReducedMotion ? -1.0 : engine.runtime.clock.unscaledDeltaTime());
  hero_ =
      heroView(p.sceneList, p.uiList, static_cast<float>(v.width), static_cast<float>(v.height));
  if (!notice_.empty() && wallClock() < noticeUntil_) {
    const float unit = unitFor(v.width, v.height);
    const float W = static_cast<float>(v.width), H = static_cast<float>(v.height);
    PixelRect band{24 * unit, H - 190 * unit, W - 48 * unit, 90 * unit};
    addShape(p.uiList, band, UiShape::RoundedRect, kNoticeBand, unit);
    addText(p.uiList, {band.x + 20 * unit, band.y, band.w - 40 * unit, band.h}, notice_,
            static_cast<int>(34 * unit), true, kNoticeText, eng::Text::Align::Center, p.measure);
  } else {
    notice_.clear();
  }
  // On a window of another shape the play area stays the portrait one, centred, and the scene
  // goes on beside it: the same camera with its view widened (or heightened) to the whole
  // window, so the middle is the very picture the play area shows, and the sides are dimmed so
  // the eye stays on the play. The dimming covers only the sides: no pass over the whole window.
  bool sides = v.width != width() || v.height != height();
  Viewport whole{0, 0, width(), height()};
  if (sides && p.sceneList.hasCamera) {
    eng::Mat4 widen(1);
    widen[0][0] = static_cast<float>(v.width) / static_cast<float>(whole.width);
    widen[1][1] = static_cast<float>(v.height) / static_cast<float>(whole.height);
    p.sceneList.projection = widen * p.sceneList.projection;
  }
  // A dimming over the whole play area is folded into what it covers, the scene included; beside
  // the play area the scene is not under it, so there it is drawn as it is.
  eng::Color tint{0, 0, 0, 0};
  if (!sides)
    tint = foldScreenCovers(p.uiList, static_cast<float>(v.width), static_cast<float>(v.height));
  p.ui.prepare(p.uiList);
  // Below the full scale the scene goes to a smaller target first, stretched onto the window
  // before the interface is drawn over it at full resolution; at the full scale it is drawn
  // straight to the window, with no pass more.
  const Viewport sceneView = sides ? whole : v;
  const float scale = renderScale();
  // After the first frame, one interface program a frame not drawn yet is drawn once, clear,
  // into a corner pixel, so that its first real draw costs no more than any other.
  if (framesDrawn_++ > 0 && !warmedUp_) warmedUp_ = !p.ui.warmUp(v);
  if (scale < 1 && p.sceneTarget.begin(scaledSize(sceneView.width, scale),
                                       scaledSize(sceneView.height, scale))) {
    p.scene.draw(p.sceneList,
                 {0, 0, scaledSize(sceneView.width, scale), scaledSize(sceneView.height, scale)},
                 tint);
    p.sceneTarget.end(sceneView);
  } else {
    if (scale >= 1) p.sceneTarget.release();
    p.scene.draw(p.sceneList, sceneView, tint);
  }
  if (sides) {
    p.sideList.clear();
    for (const Band& b : sideBands(v, whole.width, whole.height))
      addShape(p.sideList, {b.x, b.y, b.w, b.h}, UiShape::Rect, {0.02f, 0.02f, 0.05f, 0.5f}, 1);
    p.ui.draw(p.sideList, *p.text, whole);
  }
  p.ui.draw(p.uiList, *p.text, v);
  glDisable(GL_SCISSOR_TEST);
  p.text->endFrame();
}

void Frontend::showNotice(const std::string& text, double seconds) {
  notice_ = text;
  noticeUntil_ = wallClock() + seconds;
}

void Frontend::showFatalError(const std::string& text) {
  SDL_HideWindow(static_cast<SDL_Window*>(parts_->window->sdlWindow()));
  // The dialog runs a loop of its own that never reads the quit SDL makes of these signals; with
  // nothing left to save, a request to end ends the process as it would any other.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  // One that came before (SDL turns it into a quit event) is answered the same way.
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) return;
  // Where no dialog can be shown, the line on standard error is all there is.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Relic Skirmish", text.c_str(), nullptr);
}

void Frontend::present() { parts_->window->swap(); }

std::optional<std::string> Frontend::screenshot(eng::Engine& engine, const std::string& path) {
  draw(engine);
  Pixels pixels = readFramebuffer(width(), height());
  return writePng(path, pixels);
}

}  // namespace render
