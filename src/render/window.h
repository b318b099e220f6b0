#pragma once
// The window and its OpenGL 3.3 core context.
#include <memory>
#include <optional>
#include <string>

namespace render {

struct WindowConfig {
  std::string title = "Relic Skirmish";
  // The portrait reference size; the window is scaled to fit the display.
  int referenceWidth = 720, referenceHeight = 1280;
  bool fullscreen = false;
  bool resizable = true;
  // Synchronise swaps with the display (the frame loop limits itself when this fails).
  bool vsync = true;
};

class Window {
 public:
  // Opens the window and the context; null with a one-line reason when there is no display
  // or no usable OpenGL.
  static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the GL framebuffer in pixels (differs from the window size on high-density screens).
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  // Window coordinates to drawable pixels.
  float pixelScaleX() const;
  float pixelScaleY() const;
  // Rereads the sizes after a resize event.
  void refreshSize();
  bool vsync() const { return vsync_; }
  void swap();
  // Seconds since the window library started, from its high-resolution counter.
  static double now();
  // The same clock as `now`, for an event's millisecond timestamp.
  static double fromEventTicks(unsigned ticksMs);
  void* sdlWindow() const { return window_; }

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
  bool vsync_ = false;
};

}  // namespace render
