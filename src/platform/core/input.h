#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace eng {

// Keys the game reads besides the pointer: the letters (shortcuts) and the keys that work the
// menus without a pointer (a gamepad's buttons arrive as these too).
enum class Key : uint8_t { Tab = 26, Enter, Escape, Up, Down, Left, Right };
// "tab", "enter", "escape", "up", "down", "left", "right", or the letter itself; one bit each,
// bit 0 for 'a'. keyName gives "" for a bit that names no key.
std::string_view keyName(int bit);
std::optional<int> keyBitOf(std::string_view name);
inline constexpr int kKeyBits = 33;

// The primary pointer: whether it was pressed this frame, where (screen pixels, origin top
// left) and when (real-time clock seconds of the press itself, which may lie before the frame
// that reads it).
class Input {
 public:
  struct Press {
    Vec2 position;
    double timestamp = 0;
  };
  // A back end reports a press; it is seen in the next frame's input step. Several presses
  // before one frame count as one (the first), as a single-touch phone reports them.
  void queuePress(Vec2 position, double timestamp);
  // Frame step 3: takes the queued press as this frame's press.
  void beginFrame();

  // The press waiting for the next frame, if any.
  const std::optional<Press>& queued() const { return queued_; }

  bool pressed() const { return current_.has_value(); }

  // Letter keys ('a' to 'z'), for the keyboard's shortcuts: a back end reports a key going
  // down, and game code sees it for one frame, like a press.
  void queueKey(char letter);
  bool keyPressed(char letter) const;
  void queueKey(Key k) { queuedKeys_ |= uint64_t{1} << static_cast<int>(k); }
  bool keyPressed(Key k) const { return (currentKeys_ >> static_cast<int>(k)) & 1; }
  void queueKeyBit(int bit) { queuedKeys_ |= uint64_t{1} << bit; }
  // The keys waiting for the next frame, one bit each (keyName).
  uint64_t queuedKeys() const { return queuedKeys_; }
  Vec2 position() const { return current_ ? current_->position : Vec2(-1, -1); }
  double timestamp() const { return current_ ? current_->timestamp : 0; }

  // A position outside every screen, for presses that must hit no UI element.
  static Vec2 nowhere() { return {-100000.0f, -100000.0f}; }

 private:
  std::optional<Press> queued_, current_;
  uint64_t queuedKeys_ = 0, currentKeys_ = 0;
};

// The output surface: its size in pixels and whether it fills the screen.
struct Screen {
  int width = 720;
  int height = 1280;
  bool fullScreen = false;
  // Asked-for resolution (the game may set it; the window back end honours it where it can).
  void setResolution(int w, int h, bool full) {
    width = w;
    height = h;
    fullScreen = full;
    ++resolutionRequests;
  }
  int resolutionRequests = 0;
  // The device asks for less motion (a browser's prefers-reduced-motion); set by the front end.
  bool prefersReducedMotion = false;
  // The 3D scene's drawing scale the player chose while the game runs, as the "RenderScale" key
  // holds it (0: as the frames allow, else percent); -1 until a choice. Read by the front end.
  int renderScaleChoice = -1;
};

}  // namespace eng
