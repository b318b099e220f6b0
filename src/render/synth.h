#pragma once
// The game's sounds, made from code at start-up: oscillators, noise, envelopes and a few simple
// filters, rendered into mono buffers at the device's rate. No recording ships with the game.
#include <cstdint>
#include <vector>

#include "platform/core/cue.h"

namespace render {

struct SoundBank {
  int rate = 48000;
  // One effect per cue, indexed by the cue's number; each peaks at about 0.8.
  std::vector<std::vector<float>> effects;
  // Quiet loops, one per environment group (day, dusk); each joins end to start.
  std::vector<std::vector<float>> music;
};

// Renders every sound. Deterministic: the same rate gives the same samples.
SoundBank makeSounds(int rate, bool withMusic = true);
// The music loops alone (the slow part: a window makes them beside its start-up).
std::vector<std::vector<float>> makeMusic(int rate);

}  // namespace render
