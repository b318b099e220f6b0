#pragma once
// The game's sound: SDL's own audio device fed by a callback from the fixed-voice mixer, the
// sounds synthesised at start-up (in a page: over the first frames). It listens to the engine's
// cues and plays the matching sound; it reads the engine's mute flag and follows the window's
// pause. It never changes game state. Without an audio device the game plays on silently after one
// line of notice. A page opens its device at the player's first press: a browser lets no sound
// play before one, and the opening is a long task the page's start is spared.
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace render {

class Audio {
 public:
  // Opens the default device (in a page: once the effects are made and the player has pressed).
  // Never fails: with no device the object stays silent and says why in `notice` (empty when
  // sound works).
  static std::unique_ptr<Audio> open(std::string& notice);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Once a frame, before the engine's frame: listens to this engine's cues (from its first
  // call on), and follows its mute flag, the window's pause and the level's environment.
  void update(eng::Engine& engine, bool paused);

  // A press of the player's (touch, click, key, pad button): a page's device may open from then.
  void pressed();

  // Making the effects; made, a page waiting for the first press; playing; silent for good.
  enum class State { Making, Waiting, On, Off };
  State state() const;

 private:
  struct Parts;
  Audio();
  // The mixer on the bank's effects, and the device it feeds; false (and why) without one.
  bool openDevice(std::string& notice);
  // A page's few milliseconds of sound making, once a frame until all is made.
  void makeSome();
  // A page's device, once the effects are made and the player has pressed.
  void openWhenPressed();
  std::unique_ptr<Parts> parts_;
};

}  // namespace render
