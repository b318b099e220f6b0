/*
 * Expands a 64-bit seed into four state words, advances them once per raw draw, and maps draws
 * onto integer and float ranges. The static range calls choose a generator afresh each time, so a
 * scene's own one takes over while that scene is active.
 */
#include "platform/core/random.h"

#include "platform/core/runtime.h"

namespace eng {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed_(uint64_t s) {
  for (auto& v : s_) v = splitmix(s);
}

uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int32_t Random::rangeInt(int32_t min, int32_t max) {
  if (max <= min) return min;
  // Widened before subtracting, since max - min can overflow 32 bits. For span 10, UINT64_MAX % 10
  // is 5, so the top five draws are redrawn.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int32_t>(min + static_cast<int64_t>(r % span));
}

float Random::rangeFloat(float min, float max) {
  // Keeps the top 53 bits, which a double holds exactly, so u stays below 1; rounding to float can
  // still yield max.
  double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(min + (max - min) * u);
}

namespace {
// The active scene's own generator where it has one, else the run's.
Random& drawing() {
  Runtime& r = Runtime::current();
  Scene* s = r.scenes.active();
  return s && s->random ? *s->random : r.random;
}
}  // namespace

int32_t Random::range(int32_t min, int32_t max) { return drawing().rangeInt(min, max); }
float Random::range(float min, float max) { return drawing().rangeFloat(min, max); }

}  // namespace eng
