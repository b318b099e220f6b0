/*
 * Buffers input between frames: the queue calls fill one set, and beginFrame makes it the current
 * set, which the pressed queries read until the next beginFrame.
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
uint64_t keyBit(char letter) {
  // Any other character, capitals included, maps to no bit, so queueing it changes nothing.
  return letter >= 'a' && letter <= 'z' ? uint64_t{1} << (letter - 'a') : 0;
}
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
// Must keep the order of Key, which starts at Tab = 26: bit 29, Up, reads kNamed[3].
constexpr std::string_view kNamed[] = {"tab", "enter", "escape", "up", "down", "left", "right"};
}  // namespace

std::string_view keyName(int bit) {
  if (bit >= 0 && bit < 26) return kLetters.substr(static_cast<size_t>(bit), 1);
  if (bit >= 26 && bit < kKeyBits) return kNamed[bit - 26];
  return "";
}

std::optional<int> keyBitOf(std::string_view name) {
  for (int bit = 0; bit < kKeyBits; ++bit)
    if (keyName(bit) == name) return bit;
  return std::nullopt;
}

void Input::queueKey(char letter) { queuedKeys_ |= keyBit(letter); }

bool Input::keyPressed(char letter) const { return (currentKeys_ & keyBit(letter)) != 0; }

}  // namespace eng
