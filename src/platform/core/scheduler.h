#pragma once
// Delayed calls by name (game time) and suspended sequences, in time order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace eng {

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Delayed call of owner's exposed operation `name` at game time `due`; repeats every
  // `period` seconds when period > 0.
  void schedule(Behaviour& owner, std::string name, double due, double period);
  // Frame step 5: runs the calls that are due at game time `now`, earliest first and first in
  // first out on ties. Calls scheduled while this runs wait for the next frame, so an operation
  // that schedules itself with no delay cannot stall the frame.
  void runDueCalls(double now);

  // Runs the sequence until its first wait and files it.
  void start(const LifeToken& owner, Sequence sequence);
  // Frame step 6: resumes the sequences whose wait is over, in the order they began waiting.
  void resumeSequences(double realNow, double gameNow);

  // Forgets calls and sequences whose owner has died (after a scene change or destruction).
  void purgeDead();
  void clear();

  size_t pendingCalls() const { return calls_.size(); }
  size_t suspendedSequences() const {
    return realWaits_.size() + gameWaits_.size() + frameWaits_.size();
  }

 private:
  struct Call {
    double due;
    uint64_t order;
    double period;
    LifeToken owner;
    Behaviour* behaviour;
    uint32_t epoch;
    std::string name;
  };
  struct Waiting {
    double deadline;
    uint64_t order;
    Sequence::Handle handle;
    LifeToken owner;
  };
  void file(Sequence::Handle h, LifeToken owner);
  void resume(Waiting w);

  std::vector<Call> calls_;                     // min-heap on (due, order)
  std::vector<Waiting> realWaits_, gameWaits_;  // min-heaps on (deadline, order)
  std::vector<Waiting> frameWaits_;             // next frame and until-conditions, by order
  std::vector<Waiting> batch_;
  uint64_t nextOrder_ = 0;
};

}  // namespace eng
