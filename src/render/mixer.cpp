#include "render/mixer.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {
// The sum is scaled down before the limiter so that one sound plays untouched and two or three
// only start to lean on it.
constexpr float kMaster = 0.7f;
// The limiter holds every sample at or below this level; its gain recovers over ~80 ms.
constexpr float kCeiling = 0.95f;
constexpr float kMusicLevel = 0.12f;
}  // namespace

Mixer::Mixer(const SoundBank& bank) : bank_(bank) {}

bool Mixer::play(int sound, float gain, float pan) {
  if (sound < 0 || sound >= static_cast<int>(bank_.effects.size())) return false;
  uint32_t h = head_.load(std::memory_order_relaxed);
  if (h - tail_.load(std::memory_order_acquire) >= kRing) return false;
  ring_[h % kRing] = Request{static_cast<int16_t>(sound), std::clamp(gain, 0.0f, 1.0f),
                             std::clamp(pan, -1.0f, 1.0f)};
  head_.store(h + 1, std::memory_order_release);
  return true;
}

void Mixer::start(const Request& r) {
  const auto& data = bank_.effects[static_cast<size_t>(r.sound)];
  if (data.empty()) return;
  // A sound repeated quickly (the coin counter's ticks) gets quieter the more copies of it
  // still sound, so a fast run of them reads as a count and never swells into a roar.
  int same = 0;
  Voice* oldestSame = nullptr;
  Voice* free = nullptr;
  Voice* oldest = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.data) {
      if (!free) free = &v;
      continue;
    }
    if (v.started < oldest->started || !oldest->data) oldest = &v;
    if (v.sound == r.sound) {
      ++same;
      if (!oldestSame || v.started < oldestSame->started) oldestSame = &v;
    }
  }
  Voice* slot = same >= kVoicesPerSound ? oldestSame : free ? free : oldest;
  float gain = r.gain / (1.0f + 0.5f * static_cast<float>(std::min(same, kVoicesPerSound)));
  // Equal-power pan.
  float angle = (r.pan + 1.0f) * 0.25f * 3.14159265f;
  slot->data = data.data();
  slot->length = static_cast<uint32_t>(data.size());
  slot->pos = 0;
  slot->sound = r.sound;
  slot->left = gain * std::cos(angle) * 1.41421356f;
  slot->right = gain * std::sin(angle) * 1.41421356f;
  slot->started = ++starts_;
}

int Mixer::activeVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.data != nullptr;
  return n;
}

void Mixer::render(float* out, int frames) {
  const bool muted = muted_.load(std::memory_order_relaxed);
  uint32_t t = tail_.load(std::memory_order_relaxed);
  const uint32_t h = head_.load(std::memory_order_acquire);
  for (; t != h; ++t)
    if (!muted) start(ring_[t % kRing]);
  tail_.store(t, std::memory_order_release);

  std::fill(out, out + 2 * frames, 0.0f);
  if (muted) {
    for (Voice& v : voices_) v.data = nullptr;
    musicGain_ = 0;
    return;
  }

  for (Voice& v : voices_) {
    if (!v.data) continue;
    uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(frames), v.length - v.pos);
    const float* src = v.data + v.pos;
    for (uint32_t i = 0; i < n; ++i) {
      out[2 * i] += src[i] * v.left;
      out[2 * i + 1] += src[i] * v.right;
    }
    v.pos += n;
    if (v.pos >= v.length) v.data = nullptr;
  }

  // Music: a change of loop fades the old one out before the new one starts from its top.
  const int wanted = music_.load(std::memory_order_relaxed);
  const auto* handed = loops_.load(std::memory_order_acquire);
  const auto& loops = handed ? *handed : bank_.music;
  const float fadeStep = 1.0f / (0.5f * static_cast<float>(bank_.rate));
  for (int i = 0; i < frames; ++i) {
    if (playingMusic_ != wanted && musicGain_ <= 0) {
      playingMusic_ = wanted >= 0 && wanted < static_cast<int>(loops.size()) &&
                              !loops[static_cast<size_t>(wanted)].empty()
                          ? wanted
                          : -1;
      musicPos_ = 0;
      if (playingMusic_ != wanted) break;  // no such loop: stay quiet
    }
    if (playingMusic_ < 0) break;
    const auto& loop = loops[static_cast<size_t>(playingMusic_)];
    musicGain_ = playingMusic_ == wanted ? std::min(1.0f, musicGain_ + fadeStep)
                                         : std::max(0.0f, musicGain_ - fadeStep);
    float s = static_cast<float>(loop[musicPos_]) * (kMusicSampleScale * kMusicLevel) * musicGain_;
    if (++musicPos_ >= loop.size()) musicPos_ = 0;
    out[2 * i] += s;
    out[2 * i + 1] += s;
  }

  // Limiter: the envelope jumps to any peak above the ceiling at once (so no sample passes it)
  // and falls back slowly (so the gain does not flutter with the waveform).
  const float release = std::exp(-1.0f / (0.08f * static_cast<float>(bank_.rate)));
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    l *= kMaster;
    r *= kMaster;
    float peak = std::max(std::abs(l), std::abs(r));
    limiterEnv_ = peak > limiterEnv_ ? peak : limiterEnv_ * release + peak * (1.0f - release);
    if (limiterEnv_ > kCeiling) {
      float g = kCeiling / limiterEnv_;
      l *= g;
      r *= g;
    }
    // Belt and braces against a non-finite sum reaching the device.
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    l = std::clamp(l, -1.0f, 1.0f);
    r = std::clamp(r, -1.0f, 1.0f);
  }
}

}  // namespace render
