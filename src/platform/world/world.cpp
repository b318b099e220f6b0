/*
 * Gives the screen's width-to-height ratio and finds the main camera by searching the active scene
 * anew on each call.
 */
#include "platform/world/world.h"

namespace eng {

// ---- Camera ---------------------------------------------------------------------------------

float Camera::aspect() {
  const Screen& s = Runtime::current().screen;
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Camera* Camera::main() {
  if (!Runtime::exists()) return nullptr;
  Scene* scene = Runtime::current().scenes.active();
  if (!scene) return nullptr;
  // If several cameras qualify, registry order decides; their depth plays no part.
  for (Component* c : scene->registry<Camera>())
    if (c->isActiveAndEnabled() && !c->object().destroyed() && c->object().compareTag("MainCamera"))
      return static_cast<Camera*>(c);
  return nullptr;
}

}  // namespace eng
