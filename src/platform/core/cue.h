#pragma once
// Cues: the moments the game wants heard (or felt). Game code and scenes raise a cue where they
// already act, `eng::cue(eng::Cue::Hit)`; the front end listens (the audio module plays a sound,
// a phone layer may vibrate, an effect may flash). Raising a cue changes no rule, timing or
// stored value, and runs the same in a headless run: only the listeners differ.
//
// Every cue that passes its throttle is written to the journal as a `sound` record
// ({"name": ...}, plus "muted": true while the mute flag is set), so a trace shows exactly what
// plays. The throttle lives here, not in the front end, for that reason: a cue with a minimum
// interval (the coin counter's tick) is dropped when raised again within that much game time.
//
// The mute flag is held here too. Game code sets it from the player's switch; the command line's
// --mute holds it on for the run until the player toggles the switch; the front end only reads
// it. Muted cues are still raised and recorded; listeners decide what muting means for them
// (the audio module stays silent).
//
// To add a cue: add it to the enum (before Count), give it its row in cue.cpp's table and its
// sound in render/synth.cpp; the build stops until all three are there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

class Clock;
class Journal;

enum class Cue : uint8_t {
  NeedleTick,   // a timing bar rises
  Swing,        // a fighter starts a blow
  Hit,          // a blow lands on flesh
  Clash,        // a blow is blocked
  Perfect,      // a perfect hit
  SlowMotion,   // slow motion starts
  Parry,        // a defence succeeds
  Death,        // a fighter falls
  ShieldBreak,  // the boss's shield falls
  Coin,         // one step of the coin counter (throttled)
  Win,          // the level is won
  Lose,         // the level is lost
  Click,        // a button is pressed
  Panel,        // a panel opens
  Purchase,     // something is bought
  Reward,       // a reward is earned
  Calibration,  // the calibration's needle crosses its mark
  Count
};

// The cue's name in traces and scripts ("hit", "coin", ...).
std::string_view cueName(Cue cue);
std::optional<Cue> cueFromName(std::string_view name);
// Least game time between two plays of the cue; 0: none.
double cueMinInterval(Cue cue);

struct CueEvent {
  Cue cue = Cue::Click;
  // 0 to 1: how strong the moment is (loudness, vibration length).
  float strength = 1;
  // Where it happens in the world, when it happens somewhere.
  std::optional<Vec3> position;
  int64_t frame = 0;
  double gameTime = 0;
  bool muted = false;
};

class CueHub {
 public:
  using Listener = std::function<void(const CueEvent&)>;
  CueHub(const Clock& clock, Journal& journal) : clock_(clock), journal_(journal) {}
  CueHub(const CueHub&) = delete;
  CueHub& operator=(const CueHub&) = delete;

  // Tells the listeners (in subscription order) and the journal. Returns false when the
  // throttle dropped the cue.
  bool raise(Cue cue, float strength = 1, std::optional<Vec3> position = std::nullopt);

  int subscribe(Listener listener);
  void unsubscribe(int id);

  // The player's switch.
  void setMuted(bool on) { muted_ = on; }
  // Held on (--mute) whatever the stored switch says, until the player toggles.
  void setMutedForRun(bool on) { mutedForRun_ = on; }
  bool muted() const { return muted_ || mutedForRun_; }
  // The switch alone.
  bool switchMuted() const { return muted_; }
  bool mutedForRun() const { return mutedForRun_; }

  // The player's vibration switch (a phone's listener reads it), and whether this device can
  // vibrate at all (told by the front end; the switch is shown only where it can).
  void setVibrationOff(bool on) { vibrationOff_ = on; }
  bool vibrationOff() const { return vibrationOff_; }
  void setCanVibrate(bool on) { canVibrate_ = on; }
  bool canVibrate() const { return canVibrate_; }

 private:
  const Clock& clock_;
  Journal& journal_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
  bool muted_ = false;
  bool mutedForRun_ = false;
  bool vibrationOff_ = false;
  bool canVibrate_ = false;
  double lastPlayed_[static_cast<int>(Cue::Count)] = {};
  bool played_[static_cast<int>(Cue::Count)] = {};
};

// Raises a cue on the running engine; with none running (a unit test of a lone behaviour) it
// does nothing.
bool cue(Cue cue, float strength = 1, std::optional<Vec3> position = std::nullopt);

}  // namespace eng
