#pragma once
// Timed sequences: coroutines that wait in real time, game time, for the next frame or until a
// condition holds. A behaviour starts them (Behaviour::startSequence); the scheduler resumes
// them in the frame step for sequences, and they die with the behaviour's object.
#include <exception>
#include <functional>
#include <utility>
#include "platform/core/coroutine.h"

namespace eng {

struct WaitState {
  enum class Kind { None, RealTime, GameTime, NextFrame, Until };
  Kind kind = Kind::None;
  double deadline = 0;
  std::function<bool()> until;
};

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    WaitState wait;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitAwaiter {
  WaitState state;
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(state); }
  void await_resume() const noexcept {}
};

// Waits that many seconds of real time, whatever the time scale.
WaitAwaiter waitRealtime(double seconds);
// Waits that many seconds of game time: stretched by a lowered time scale.
WaitAwaiter waitGameTime(double seconds);
// Resumes in the next frame.
WaitAwaiter nextFrame();
// Resumes in the first frame in which pred() holds (at once when it holds already).
WaitAwaiter until(std::function<bool()> pred);

}  // namespace eng
