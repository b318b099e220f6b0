// The camera follow starts a tween every frame for as long as the player runs: once the pool has
// grown to a second's worth, neither starting one nor stepping them may allocate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tween_fixture.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace eng;
using tween_testing::TweenTest;

TEST_F(TweenTest, CameraFollowAllocatesNothingOnceWarm) {
  Transform& cam = object("camera").transform();
  auto follow = [&](int n) {
    for (int i = 0; i < n; ++i) {
      tween::moveZ(cam, cam.position().z + 1, 1).ease(Ease::Linear).id("Player");
      frames(1);
    }
  };
  follow(120);
  long before = gAllocations.load();
  follow(600);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(tween::aliveCount(), 59u);
}
