#include "render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "emblem/emblem.h"
#include "render/gl.h"

namespace render {

namespace {

// The largest window of the reference proportions that fits the usable part of the display,
// never larger than the reference itself.
void fitToDisplay(const WindowConfig& c, int& w, int& h) {
  w = c.referenceWidth;
  h = c.referenceHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  double s = std::min({1.0, usable.w / static_cast<double>(w), usable.h / static_cast<double>(h)});
  w = std::max(1, static_cast<int>(std::floor(w * s)));
  h = std::max(1, static_cast<int>(std::floor(h * s)));
}

// The game's emblem as the window's icon, drawn by the same code as the installed icons.
[[maybe_unused]] void setIcon(SDL_Window* win) {
  emblem::Image icon = emblem::draw(64, emblem::Style::Icon);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                      icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(win, s);
  SDL_FreeSurface(s);
}

const char* const kNoDisplay = "; run with --headless to play without a window";

// Which window systems to try. Left to itself the library falls back to an invisible
// off-screen driver, which would run the game where nobody can see it; on a desktop without a
// display server that is "no display". An explicit SDL_VIDEODRIVER is honoured as it is.
bool chooseVideoDriver(std::string& error) {
  if (SDL_getenv("SDL_VIDEODRIVER")) return true;
#if defined(__linux__) || defined(__FreeBSD__)
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  std::string drivers;
  if (set("WAYLAND_DISPLAY")) drivers += "wayland,";
  if (set("DISPLAY")) drivers += "x11,";
  if (drivers.empty()) {
    error = std::string("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)") + kNoDisplay;
    return false;
  }
  drivers.pop_back();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#else
  (void)error;  // elsewhere the library knows its one window system
#endif
  return true;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
  if (!chooseVideoDriver(error)) return nullptr;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display could be opened (") + SDL_GetError() + ")" + kNoDisplay;
    return nullptr;
  }
  // Gamepads work the menus and tap; a machine without them plays on.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
      (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    error = std::string("no display could be opened") + kNoDisplay;
    SDL_Quit();
    return nullptr;
  }
#if defined(__EMSCRIPTEN__)
  // A page offers WebGL 2, which is OpenGL ES 3.0; a desktop profile request fails there.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // A touch is the tap: keep touches and mouse clicks apart rather than doubled.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  int w = 0, h = 0;
  fitToDisplay(config, w, h);
  // Full screen asks the window manager to fill the display; created at the display's size,
  // the window fills it even where no window manager answers.
  SDL_Rect bounds;
  if (config.fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) w = bounds.w, h = bounds.h;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* win = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win) {
    error = std::string("the window could not be opened (") + SDL_GetError() + ")" + kNoDisplay;
    SDL_Quit();
    return nullptr;
  }
#if !defined(__EMSCRIPTEN__)
  // A page has its favicon; the emblem drawn for nothing would hold its start.
  setIcon(win);
#endif
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    error = std::string("OpenGL 3.3 is not available (") + SDL_GetError() + ")" + kNoDisplay;
    SDL_DestroyWindow(win);
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<Window> out(new Window());
  out->window_ = win;
  out->context_ = ctx;
  out->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  out->refreshSize();
  return out;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_Quit();
}

void Window::refreshSize() {
  auto* win = static_cast<SDL_Window*>(window_);
  SDL_GetWindowSize(win, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(win, &drawableW_, &drawableH_);
  drawableW_ = std::max(1, drawableW_);
  drawableH_ = std::max(1, drawableH_);
}

float Window::pixelScaleX() const {
  return windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
}

float Window::pixelScaleY() const {
  return windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
}

void Window::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

double Window::now() {
  static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

double Window::fromEventTicks(unsigned ticksMs) {
  // Event stamps count milliseconds on the tick clock; their age carries over to `now`.
  Uint32 ageMs = SDL_GetTicks() - ticksMs;  // unsigned: safe across the counter's wrap
  return now() - (ageMs < 0x80000000u ? ageMs / 1000.0 : 0.0);
}

}  // namespace render
