#pragma once
// The sound mixer: a fixed set of voices summed into stereo, then a soft limiter, so that any
// number of sounds at once stays inside the sample range without audible clipping.
//
// Two threads meet here. The game's thread asks for sounds with play() (and sets mute, pause
// and music); the audio device's thread calls render(). They share only a fixed ring of play
// requests and a few atomics: render() takes no lock and allocates nothing, so the device is
// never kept waiting on the game or the allocator (a late buffer is heard as a crackle).
#include <array>
#include <atomic>
#include <cstdint>

#include "render/synth.h"

namespace render {

class Mixer {
 public:
  static constexpr int kVoices = 16;
  // How many voices one sound may hold at once; a further play takes over its oldest voice.
  static constexpr int kVoicesPerSound = 3;

  // The bank must outlive the mixer and not change while it runs.
  explicit Mixer(const SoundBank& bank);

  // Game thread: music loops made after the mixer started (null: the bank's own). They must
  // outlive the mixer; once handed over they are only read.
  void setLoops(const std::vector<MusicLoop>* loops) {
    loops_.store(loops, std::memory_order_release);
  }

  // Game thread. gain 0 to 1; pan -1 (left) to 1 (right). False when the request ring is full
  // (the sound is dropped rather than anything waiting).
  bool play(int sound, float gain = 1, float pan = 0);
  // Muted: silence, and the voices playing are stopped.
  void setMuted(bool on) { muted_.store(on, std::memory_order_relaxed); }
  // -1: no music; otherwise the bank's loop of that index.
  void setMusic(int loop) { music_.store(loop, std::memory_order_relaxed); }

  // Audio thread: writes `frames` stereo frames (interleaved left, right) of float samples.
  void render(float* out, int frames);

  // Audio thread, for tests: voices sounding now.
  int activeVoices() const;

 private:
  struct Request {
    int16_t sound;
    float gain, pan;
  };
  struct Voice {
    const float* data = nullptr;
    uint32_t length = 0, pos = 0;
    int16_t sound = -1;
    float left = 0, right = 0;
    uint32_t started = 0;
  };
  void start(const Request& r);

  const SoundBank& bank_;
  static constexpr uint32_t kRing = 64;
  std::array<Request, kRing> ring_{};
  std::atomic<uint32_t> head_{0}, tail_{0};
  std::atomic<bool> muted_{false};
  std::atomic<int> music_{-1};
  std::atomic<const std::vector<MusicLoop>*> loops_{nullptr};

  // Audio thread only.
  std::array<Voice, kVoices> voices_{};
  uint32_t starts_ = 0;
  int playingMusic_ = -1;
  uint32_t musicPos_ = 0;
  float musicGain_ = 0;
  float limiterEnv_ = 0;
};

}  // namespace render
