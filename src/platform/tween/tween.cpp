#include "platform/tween/tween.h"

#include <cassert>

namespace eng {
namespace {
TweenSystem* gCurrent = nullptr;
}
TweenSystem::TweenSystem() { gCurrent = this; }
TweenSystem::~TweenSystem() { gCurrent = nullptr; }
TweenSystem& TweenSystem::current() {
  assert(gCurrent);
  return *gCurrent;
}
void TweenSystem::update(double, double) {}
}  // namespace eng
