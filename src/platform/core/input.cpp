/*
 * Hands input over in two stages: back ends fill the queued slots, and beginFrame moves them to
 * the current slots, which last one frame.
 */
#include "platform/core/input.h"

namespace eng {

void Input::queuePress(Vec2 position, double timestamp) {
  if (!queued_) queued_ = Press{position, timestamp};
}

void Input::beginFrame() {
  current_ = queued_;
  queued_.reset();
  currentKeys_ = queuedKeys_;
  queuedKeys_ = 0;
}

namespace {
// Other characters give 0, so they queue nothing and never read as pressed.
uint32_t keyBit(char letter) { return letter >= 'a' && letter <= 'z' ? 1u << (letter - 'a') : 0; }
}  // namespace

void Input::queueKey(char letter) { queuedKeys_ |= keyBit(letter); }

bool Input::keyPressed(char letter) const { return (currentKeys_ & keyBit(letter)) != 0; }

}  // namespace eng
