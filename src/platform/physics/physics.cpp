#include "platform/physics/physics.h"
namespace eng {
void PhysicsSystem::step(Scene&, float) {}
}  // namespace eng
