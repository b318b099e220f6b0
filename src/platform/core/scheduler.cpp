/*
 * Holds delayed calls and suspended coroutines until they are due. A sequence passes from start()
 * through file() into a deadline heap or the frame list; resumeSequences() collects the ready
 * ones, and resume() runs each and files it again until it finishes. Calls and waits share the
 * nextOrder_ counter, which breaks ties in filing order. Each entry carries its owner's life
 * token, which is checked before the owner is touched. Filed coroutine handles belong to the
 * scheduler, which must destroy each exactly once.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace eng {

namespace {
// Times are compared with a little slack so that a delay of 2 s at 60 frames a second ends in
// frame 120, not 121, whatever the rounding of the accumulated clock.
constexpr double kSlack = 1e-7;

template <class T>
bool later(const T& a, const T& b) {
  return a.first != b.first ? a.first > b.first : a.second > b.second;
}
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::schedule(Behaviour& owner, std::string name, double due, double period) {
  calls_.push_back(Call{due, nextOrder_++, period, owner.object().life(), &owner,
                        owner.invokeEpoch(), std::move(name)});
  // The comparison is reversed because a standard heap keeps its largest element in front; here
  // that is the earliest due, then the lowest order.
  std::push_heap(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  });
}

void Scheduler::runDueCalls(double now) {
  auto cmp = [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  };
  const uint64_t passStart = nextOrder_;
  // Calls filed during this pass have order >= passStart; they are set aside until the end.
  std::vector<Call> deferred;
  while (!calls_.empty() && calls_.front().due <= now + kSlack) {
    std::pop_heap(calls_.begin(), calls_.end(), cmp);
    Call c = std::move(calls_.back());
    calls_.pop_back();
    if (c.order >= passStart) {
      deferred.push_back(std::move(c));
      continue;
    }
    // The token is tested first, because the behaviour pointer dangles once the object is freed. A
    // changed epoch means cancelInvokes() ran after this call was scheduled.
    if (!c.owner->alive() || c.behaviour->invokeEpoch() != c.epoch) continue;
    if (c.period > 0) {
      Call again = c;
      // Counted from the due time, not from now, so lateness doesn't add up: due 1.0 with period
      // 0.5, run at 1.02, is next due at 1.5.
      again.due = c.due + c.period;
      again.order = nextOrder_++;
      deferred.push_back(std::move(again));
    }
    c.behaviour->call(c.name);
  }
  for (auto& c : deferred) {
    calls_.push_back(std::move(c));
    std::push_heap(calls_.begin(), calls_.end(), cmp);
  }
}

void Scheduler::start(const LifeToken& owner, Sequence sequence) {
  if (!sequence.valid() || !owner->alive()) return;
  // From here the scheduler owns the handle; on the early return above, the Sequence destructor
  // destroys the coroutine instead.
  Sequence::Handle h = sequence.release();
  h.resume();
  // final_suspend leaves a finished coroutine's frame allocated, so it has to be destroyed by
  // hand.
  if (h.done()) {
    h.destroy();
    return;
  }
  file(h, owner);
}

void Scheduler::file(Sequence::Handle h, LifeToken owner) {
  auto& wait = h.promise().wait;
  Waiting w{wait.deadline, nextOrder_++, h, std::move(owner)};
  auto cmp = [](const Waiting& a, const Waiting& b) {
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
  };
  switch (wait.kind) {
    case WaitState::Kind::RealTime:
      realWaits_.push_back(std::move(w));
      std::push_heap(realWaits_.begin(), realWaits_.end(), cmp);
      break;
    case WaitState::Kind::GameTime:
      gameWaits_.push_back(std::move(w));
      std::push_heap(gameWaits_.begin(), gameWaits_.end(), cmp);
      break;
    default:
      frameWaits_.push_back(std::move(w));
      break;
  }
}

void Scheduler::resumeSequences(double realNow, double gameNow) {
  auto cmp = [](const Waiting& a, const Waiting& b) {
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
  };
  batch_.clear();
  auto drain = [&](std::vector<Waiting>& heap, double now) {
    while (!heap.empty() && heap.front().deadline <= now + kSlack) {
      std::pop_heap(heap.begin(), heap.end(), cmp);
      batch_.push_back(std::move(heap.back()));
      heap.pop_back();
    }
  };
  drain(realWaits_, realNow);
  drain(gameWaits_, gameNow);
  if (!frameWaits_.empty()) {
    std::vector<Waiting> keep;
    for (auto& w : frameWaits_) {
      auto& st = w.handle.promise().wait;
      // A dead owner counts as ready before the condition is evaluated, since the condition may
      // refer to the freed object; resume() then destroys the coroutine.
      bool ready =
          !w.owner->alive() || st.kind != WaitState::Kind::Until || !st.until || st.until();
      (ready ? batch_ : keep).push_back(std::move(w));
    }
    frameWaits_ = std::move(keep);
  }
  // Entries were gathered list by list; sorting restores the order in which they began waiting,
  // across all three kinds of wait.
  std::sort(batch_.begin(), batch_.end(),
            [](const Waiting& a, const Waiting& b) { return a.order < b.order; });
  auto batch = std::move(batch_);
  batch_.clear();
  for (auto& w : batch) resume(std::move(w));
  batch.clear();
  batch_ = std::move(batch);  // keep the capacity
}

void Scheduler::resume(Waiting w) {
  if (!w.owner->alive()) {
    w.handle.destroy();
    return;
  }
  // Drops the finished wait and its condition; the next co_await that suspends fills this in again
  // for file() to read.
  w.handle.promise().wait = {};
  w.handle.resume();
  if (w.handle.done()) {
    w.handle.destroy();
    return;
  }
  file(w.handle, std::move(w.owner));
}

void Scheduler::purgeDead() {
  std::erase_if(calls_, [](const Call& c) { return !c.owner->alive(); });
  // Erasing from the middle breaks the heap order, so it is rebuilt.
  std::make_heap(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  });
  auto purge = [](std::vector<Waiting>& v, bool heap) {
    std::erase_if(v, [](Waiting& w) {
      if (w.owner->alive()) return false;
      w.handle.destroy();
      return true;
    });
    if (heap)
      std::make_heap(v.begin(), v.end(), [](const Waiting& a, const Waiting& b) {
        return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
      });
  };
  purge(realWaits_, true);
  purge(gameWaits_, true);
  purge(frameWaits_, false);
}

void Scheduler::clear() {
  calls_.clear();
  for (auto* v : {&realWaits_, &gameWaits_, &frameWaits_, &batch_}) {
    // Handles don't release their coroutines by themselves; clearing the vectors alone would leak
    // the frames.
    for (auto& w : *v) w.handle.destroy();
    v->clear();
  }
}

// ---- Awaiters -------------------------------------------------------------------------------

WaitAwaiter waitRealtime(double seconds) {
  WaitAwaiter a;
  a.state.kind = WaitState::Kind::RealTime;
  // The deadline is fixed when the awaiter is made: 2 seconds asked for at 10.0 ends at 12.0.
  a.state.deadline = Runtime::current().clock.realTime() + seconds;
  return a;
}

WaitAwaiter waitGameTime(double seconds) {
  WaitAwaiter a;
  a.state.kind = WaitState::Kind::GameTime;
  a.state.deadline = Runtime::current().clock.gameTime() + seconds;
  return a;
}

WaitAwaiter nextFrame() {
  WaitAwaiter a;
  a.state.kind = WaitState::Kind::NextFrame;
  return a;
}

WaitAwaiter until(std::function<bool()> pred) {
  WaitAwaiter a;
  // If the condition already holds, the sequence carries on without suspending. An empty pred is
  // not ready here, but counts as ready at the next resumeSequences().
  a.ready = pred && pred();
  a.state.kind = WaitState::Kind::Until;
  a.state.until = std::move(pred);
  return a;
}

}  // namespace eng
