#pragma once
// The game's sounds, made from code at start-up: oscillators, noise, envelopes and a few simple
// filters, rendered into mono buffers at the device's rate. No recording ships with the game.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/cue.h"

namespace render {

// A music loop in 16-bit samples: the loops are most of the game's sound memory (20 and 25
// seconds at the device's rate), and a quiet pad under the game loses nothing audible at that
// depth, while it takes half the memory of floats.
using MusicLoop = std::vector<int16_t>;
inline constexpr float kMusicSampleScale = 1.0f / 32767.0f;

struct SoundBank {
  int rate = 48000;
  // One effect per cue, indexed by the cue's number; each peaks at about 0.8.
  std::vector<std::vector<float>> effects;
  // Quiet loops, one per environment group (day, dusk); each joins end to start.
  std::vector<MusicLoop> music;
};

// Makes the bank a piece at a time (a part of an effect, one note of a loop, a stretch of a
// loop's finish: each a few milliseconds at most), for a thread that must not be held for long:
// a page's, whose every task the player waits on. makeSounds() makes the same pieces in the
// same order, so the samples are the same.
class SoundMaker {
 public:
  SoundMaker(int rate, bool effects, bool music);
  ~SoundMaker();
  // Makes the next piece; false once everything asked for is made.
  bool step();
  bool effectsMade() const;
  bool done() const;
  // What is made so far (the effects in cue order, then the loops); the maker is spent after.
  SoundBank take() { return std::move(bank_); }

 private:
  struct Effect;
  struct Loop;
  int rate_;
  int nextEffect_;
  bool music_;
  SoundBank bank_;
  std::unique_ptr<Effect> effect_;
  std::unique_ptr<Loop> loop_;
};

// Renders every sound. Deterministic: the same rate gives the same samples.
SoundBank makeSounds(int rate, bool withMusic = true);
// The music loops alone (the slow part: a window makes them beside its start-up).
std::vector<MusicLoop> makeMusic(int rate);

}  // namespace render
