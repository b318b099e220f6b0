#include "dressing/dressing.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/world/world.h"

using namespace eng;

void RandomCharacterDesign::onEnable() {
  if (!DesignRandom) return;
  Obj = object().transform().children();
  // With no child there is no look to pick.
  if (Obj.empty()) return;
  for (Transform* t : Obj) t->object().setActive(false);
  int r = Random::range(0, static_cast<int>(Obj.size()));
  Obj[static_cast<size_t>(r)]->object().setActive(true);
}

RandomEnableRender::RandomEnableRender() {
  expose("EnbaleRender", &RandomEnableRender::EnbaleRender);
}

void RandomEnableRender::onEnable() {
  Obj = object().transform().children();
  for (Transform* t : Obj) t->object().setActive(false);
  x = 0;
  // A new enable restarts the flip-book; the ticks of an earlier enable stop, so two
  // flip-books never run over each other.
  cancelInvokes();
  invokeRepeating("EnbaleRender", 0.1f, 0.1f);
}

void RandomEnableRender::EnbaleRender() {
  int n = static_cast<int>(Obj.size());
  if (x > 0 && x - 1 < n) Obj[static_cast<size_t>(x - 1)]->object().setActive(false);
  if (x < n) {
    Obj[static_cast<size_t>(x)]->object().setActive(true);
    ++x;
  } else {
    // Every frame has been shown: nothing is left to tick for.
    cancelInvokes();
  }
}

void Parent_null::onEnable() {
  auto* body = object().get<RigidBody>();
  if (body) body->isKinematic = false;
  Transform& t = object().transform();
  t.setParent(nullptr, true);
  if (body) body->addForceAtPosition(t.forward() * 200.0f, t.position());
}

void SetResolution::start() {
  float aspect = Camera::aspect();
  int height = aspect > 0 ? static_cast<int>(std::floor(720.0f / aspect)) : 1280;
  Runtime::current().screen.setResolution(720, height, true);
}
