#pragma once
#include <cstdint>

namespace eng {

// The one random generator of a run (xoshiro256**). Seeding it replays a run.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed_(seed); }
  void seed(uint64_t s) { seed_(s); }
  // An integer in [min, max), the upper bound excluded; min when the range is empty.
  int32_t rangeInt(int32_t min, int32_t max);
  // A float in [min, max].
  float rangeFloat(float min, float max);
  uint64_t next();

  // The running engine's generator.
  static int32_t range(int32_t min, int32_t max);
  static float range(float min, float max);

 private:
  void seed_(uint64_t s);
  uint64_t s_[4];
};

}  // namespace eng
