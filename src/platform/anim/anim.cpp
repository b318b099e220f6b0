#include "platform/anim/anim.h"
namespace eng {
void AnimationSystem::update(Scene&, float) {}
}  // namespace eng
