#include "platform/core/input.h"

namespace eng {

void Input::queuePress(Vec2 position, double timestamp) {
  if (!queued_) queued_ = Press{position, timestamp};
}

void Input::beginFrame() {
  current_ = queued_;
  queued_.reset();
}

}  // namespace eng
