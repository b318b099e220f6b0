#pragma once
// The game's window: it turns window events into the engine's input, draws the scene graph
// and the UI after each frame, shows the simulated ad screen, and takes screenshots. The only
// door from the rest of the program to SDL and OpenGL.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/icon_shape.h"
#include "render/framing.h"
#include "render/pause.h"

namespace render {

struct FrontendConfig {
  bool fullscreen = false;
  bool vsync = true;
  // Presses from the player reach the game (off for a scripted run, which makes its own).
  bool playerInput = true;
  // Losing the window's focus pauses the game.
  bool pauseOnFocusLoss = true;
  // Hiding the window pauses it too (a page's tab sent to the background, which need not
  // take the focus away first).
  bool pauseWhenHidden = false;
  // The 3D scene's drawing scale: a fixed share of the canvas's pixels in each direction, or 0
  // for the governor's choice (see render_scale.h). The interface is always at full resolution.
  float renderScale = 1;
  // The icons' descriptions, by an icon sprite's variant.
  std::vector<eng::IconShape> icons;
};

class Frontend {
 public:
  // Opens the window, the GL context, the fonts and the renderers; null with a one-line
  // reason (no display, no OpenGL 3.3, a missing font).
  static std::unique_ptr<Frontend> open(const FrontendConfig& config, std::string& error);
  // The same a part at a time, for a host whose every task the player waits on (a page): the
  // window and its context here, then one more part (sound, fonts, the renderers' buffers and
  // their shaders handed to the driver) per call of openPart(), then, once other work has given
  // the driver time to compile them, finishPart() for the shaders (waiting a frame at a time
  // while the driver says they are not done, and in a page a moment where it cannot say). Each
  // is true while parts remain; false once all are done or one failed (then with the reason in
  // `error`, and the frontend is not to be used). waitingForShaders(): the last finishPart()
  // did nothing but wait, so the next call belongs in a later frame.
  static std::unique_ptr<Frontend> openWindow(const FrontendConfig& config, std::string& error);
  bool openPart(std::string& error);
  bool finishPart(std::string& error);
  bool waitingForShaders() const { return waiting_; }
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Handles the window's events before a frame. `lastFrameWall` is the wall time (Window::now)
  // at which the engine's clock stood at its current real time, and `delta` how far the next
  // frame will move it: a press carries the real-time instant it happened at, within that span.
  // Also keeps the engine's screen at the drawable size.
  void pollEvents(eng::Engine& engine, double lastFrameWall, double delta);
  // Draws the frame (scene, UI, ad screen or banner) into the back buffer.
  void draw(eng::Engine& engine);
  void present();
  // Draws the current state and saves it as a PNG; the reason on failure.
  std::optional<std::string> screenshot(eng::Engine& engine, const std::string& path);

  // A gamepad button as a controller event through SDL's queue, for a scripted run: "a", "b",
  // "up", "down", "left" or "right". False for another name.
  bool pushPadButton(const std::string& name);

  // A short line over the game for `seconds` of wall time (a save that failed); a new notice
  // replaces the one on screen.
  void showNotice(const std::string& text, double seconds);
  const std::string& notice() const { return notice_; }
  // An error that ends the game, in a dialog the player closes (the game window hidden first):
  // started from the desktop's menu, nobody reads standard error.
  void showFatalError(const std::string& text);

  bool closeRequested() const { return closeRequested_; }
  // Whether the game is held still from outside (focus lost); sound follows it.
  bool paused() const { return pause_.active(); }
  // Presses taken from the player so far (a touch is one, never also a mouse click).
  long presses() const { return presses_; }
  // The sound: "making" its effects, "waiting" for the player's first press (a page), "on", or
  // "off" (no device).
  const char* soundState() const;
  bool vsync() const;
  // A fixed scale, or 0: the governor's choice from now on.
  void setRenderScale(float scale) { config_.renderScale = scale; }
  // The scale the next frame's scene is drawn at.
  float renderScale() const;
  // Tells the governor (when the scale is its choice) how long a frame took and whether a
  // timing bar's needle was sweeping during it.
  void frameTimed(double ms, bool needleSweeping);
  int width() const;
  int height() const;
  // Where the last frame drew the hero, in the play area's pixels (origin bottom left).
  const HeroView& hero() const { return hero_; }

 private:
  struct Parts;
  explicit Frontend(std::unique_ptr<Parts> parts);
  void press(eng::Engine& engine, float x, float y, double timestamp);
  // Space and a gamepad's A: the focused button's Enter while a focus ring is shown, else a tap.
  void tapOrEnter(eng::Engine& engine, double timestamp);
  void padButton(eng::Engine& engine, int button, double timestamp);

  std::unique_ptr<Parts> parts_;
  int partsOpen_ = 0, partsFinished_ = 0, waits_ = 0;
  double shadersHandedAt_ = 0;  // when the shaders went to the driver (wall clock)
  bool waiting_ = false;
  FrontendConfig config_;
  HeroView hero_;
  bool closeRequested_ = false;
  Pause pause_;
  std::string notice_;
  double noticeUntil_ = 0;
  long presses_ = 0;
  int choiceSeen_ = -1;  // the screen's renderScaleChoice last taken
  long framesDrawn_ = 0;
  bool warmedUp_ = false;  // every interface program drawn once
};

// Seconds on the window's high-resolution clock.
double wallClock();

}  // namespace render
