#include "platform/ui/ui.h"
namespace eng {
void EventSystem::processPress(Scene&, const Input& input) {
  if (input.pressed()) selected_ = nullptr;
}
}  // namespace eng
