#include "render/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/ad_screen.h"
#include "render/gl.h"
#include "render/png.h"
#include "render/scene_renderer.h"
#include "render/text_cache.h"
#include "render/ui_renderer.h"
#include "render/window.h"

namespace render {

struct Frontend::Parts {
  std::unique_ptr<Window> window;
  std::unique_ptr<TextCache> text;
  SceneRenderer scene;
  UiRenderer ui;
  AdScreen ads;
  SceneList sceneList;
  UiList uiList;
  MeasureText measure;
};

double wallClock() { return Window::now(); }

Frontend::Frontend(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Parts holds the window first, so the GL objects go before the context that owns them.
Frontend::~Frontend() = default;

std::unique_ptr<Frontend> Frontend::open(const FrontendConfig& config, std::string& error) {
  auto parts = std::make_unique<Parts>();
  WindowConfig wc;
  wc.fullscreen = config.fullscreen;
  wc.vsync = config.vsync;
  parts->window = Window::open(wc, error);
  if (!parts->window) return nullptr;
  std::unique_ptr<Frontend> f(new Frontend(std::move(parts)));
  f->config_ = config;
  Parts& p = *f->parts_;
  p.text = TextCache::open(FontPaths{}, error);
  if (!p.text) return nullptr;
  if (!p.scene.init(error) || !p.ui.init(error)) return nullptr;
  TextCache* cache = p.text.get();
  p.measure = [cache](const std::string& s, int px, bool bold, int& w, int& h) {
    cache->measure(s, px, bold, w, h);
  };
  return f;
}

int Frontend::width() const { return parts_->window->drawableWidth(); }
int Frontend::height() const { return parts_->window->drawableHeight(); }
bool Frontend::vsync() const { return parts_->window->vsync(); }

namespace {

// Pixels per reference unit: the canvas scaler's blend of both axes at match 0.5.
float unitFor(int w, int h) { return std::sqrt((w / 720.0f) * (h / 1280.0f)); }

}  // namespace

void Frontend::setPaused(eng::Engine& engine, bool paused) {
  eng::Clock& clock = engine.runtime.clock;
  if (paused && !paused_) {
    savedTimeScale_ = clock.timeScale();
    clock.setTimeScale(0);
  } else if (!paused && paused_) {
    clock.setTimeScale(savedTimeScale_);
  }
  paused_ = paused;
}

void Frontend::press(eng::Engine& engine, float x, float y, double timestamp) {
  int w = width(), h = height();
  if (engine.ads.showing()) {
    parts_->ads.press(engine.ads, engine.runtime.clock.realTime(), {x, static_cast<float>(h) - y},
                      w, h, unitFor(w, h));
    return;
  }
  if (config_.playerInput) engine.runtime.input.queuePress({x, y}, timestamp);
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
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          win.refreshSize();
        if (config_.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          setPaused(engine, true);
        if (config_.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          setPaused(engine, false);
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
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_SPACE && !engine.ads.showing() && config_.playerInput)
          engine.runtime.input.queuePress(eng::Input::nowhere(), stamp(e.key.timestamp));
        if (e.key.keysym.sym == SDLK_F11) {
          auto* w = static_cast<SDL_Window*>(win.sdlWindow());
          bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          win.refreshSize();
        }
        break;
      default:
        break;
    }
  }
  // The game may lower or restore the time scale itself while paused (slow motion ending):
  // that becomes the scale to come back to.
  if (paused_ && engine.runtime.clock.timeScale() != 0) {
    savedTimeScale_ = engine.runtime.clock.timeScale();
    engine.runtime.clock.setTimeScale(0);
  }
  eng::Screen& screen = engine.runtime.screen;
  screen.width = win.drawableWidth();
  screen.height = win.drawableHeight();
  screen.fullScreen = (SDL_GetWindowFlags(static_cast<SDL_Window*>(win.sdlWindow())) &
                       SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Frontend::draw(eng::Engine& engine) {
  Parts& p = *parts_;
  int w = width(), h = height();
  eng::Screen& screen = engine.runtime.screen;
  screen.width = w;
  screen.height = h;
  p.sceneList.clear();
  p.uiList.clear();
  if (eng::Scene* scene = engine.runtime.scenes.active()) {
    collectScene(*scene, w, h, p.sceneList);
    collectUi(*scene, screen, p.measure, p.uiList);
  }
  p.ads.build(engine.ads, engine.runtime.clock.realTime(), w, h, unitFor(w, h), p.measure,
              p.uiList);
  p.scene.draw(p.sceneList, w, h);
  p.ui.draw(p.uiList, *p.text, w, h);
  p.text->endFrame();
}

void Frontend::present() { parts_->window->swap(); }

std::optional<std::string> Frontend::screenshot(eng::Engine& engine, const std::string& path) {
  draw(engine);
  Pixels pixels = readFramebuffer(width(), height());
  return writePng(path, pixels);
}

}  // namespace render
