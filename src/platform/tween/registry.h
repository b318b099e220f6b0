#pragma once
// The tween system's registry: the record of every tween, the slots that handles refer to, and
// ids. Internal to src/platform/tween:
//   registry.cpp  creating, finding and ending tweens; ids; the system and handle calls
//   update.cpp    the frame's walk and a tween's runs: delay, loops, yoyo, completion
//   kinds.cpp     what each kind of tween reads at its start and writes each step, and the
//                 tween:: calls that make them
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/tween/tween.h"

namespace eng {
namespace tweening {

enum class Kind : uint8_t {
  Float,
  Value,
  Move,
  MoveZ,
  Rotate,
  Scale,
  FieldOfView,
  AnchorPos,
  Color,
  Fade,
  Jump,
  Shake,
};

enum Flag : uint8_t {
  kDead = 1,
  kStarted = 2,   // past its delay
  kCaptured = 4,  // the start value is known (kept on restart)
  kYoyo = 8,
  kRealtime = 16,
  kSnap = 32,
  kInstant = 64,     // no duration: completes on its first step
  kOwnerGone = 128,  // its owner has died: it ends at its next step
};

// Frame times and float durations never add up exactly (0.3f is not 18 sixtieths of a second),
// so progress this close to the end of a run counts as the end.
constexpr double kEndSlack = 1e-6;

// A record's slot once the walk has given it back: the record is only a gap in the arrays.
constexpr uint32_t kNoSlot = UINT32_MAX;

// Start and end values of all four channels, gathered for the code that is off the fast path.
struct Channels {
  float from[4], to[4];
};

}  // namespace tweening

// Live tweens sit in creation order in three arrays with one index: `tags` and `hot` hold what
// the walk reads for every tween every frame, packed (8 + 32 bytes), `warm` what the
// registry needs of every record; the rest waits by slot in `cold`. A tween that ends only gets
// marked: the walk skips it and gives its slot back, and the gaps are closed in one pass once they
// make up a quarter of the arrays, so an ending never shifts the tweens behind it and the walk's
// order stays the creation order. An owner's death reaches the records as a flag (kOwnerGone), set
// in one pass over the records on the frames after some life has ended, so the walk itself never
// reads an owner.
struct TweenSystem::Impl {
  using Kind = tweening::Kind;
  using Channels = tweening::Channels;

  struct Tag {
    uint8_t flags;  // flags and kind side by side: the fast path tests both in one load
    Kind kind;
    Ease ease;
    uint8_t unused;
    int32_t loopsLeft;  // runs left including this one; -1 forever (read at every run's end)
  };
  struct Hot {
    // Before the start: the delay left, in seconds. Then where the run stands, 0 to 1, as the
    // easing curve sees it: a backward (yoyo) run counts down from 1 to 0.
    double clock;
    double invDuration;  // negative while a run plays backward
    void* target;        // Transform, Camera, RectTransform, Graphic or float
    float from, to;      // the first channel
  };
  struct Warm {
    uint32_t slot;     // kNoSlot once given back
    uint32_t idKey;    // 0: no id
    const Life* life;  // the owner's (held by cold[slot].owner); null: no owner
  };
  // By slot: what is set once and read only at a start, an end or a restart, and what only the
  // kinds off the fast path read each step.
  struct Cold {
    // Channels 1 to 3 of the start and end values. Rotate keeps the start quaternion and, once
    // started, the turn as axis and angle; Jump keeps the power in channel 3 of the start and
    // the jump count in channel 3 of the end.
    float from[3] = {}, to[3] = {};
    float delay = 0;
    int32_t loops = 1;
    LifeToken owner;
    std::function<void()> onComplete;
    std::function<void(float)> apply;
    std::vector<Vec3> path;  // shake offsets, starting and ending at zero
  };
  struct SlotRef {
    uint32_t generation = 1;
    uint32_t index = 0;  // into the record arrays
  };

  uint32_t serial;
  std::vector<Tag> tags;
  std::vector<Hot> hot;
  std::vector<Warm> warm;
  // A deque: callbacks run in place and may create tweens, so cold entries never move.
  std::deque<Cold> cold;
  std::vector<SlotRef> slots;
  std::vector<uint32_t> freeSlots;
  std::unordered_map<std::string, uint32_t> idKeys;
  size_t alive = 0;
  size_t gaps = 0;  // records marked dead and not yet closed up
  uint64_t lifeEndsSeen = 0;
  bool updating = false;
  Random random{0x5eed5ba4e5ULL};

  Impl();

  // registry.cpp
  // `end`: the end values, channel by channel (up to four).
  TweenHandle create(Kind kind, void* target, LifeToken owner, float duration,
                     std::initializer_list<float> end);
  // The index of the live tween a handle refers to, or -1.
  ptrdiff_t find(uint32_t slot, uint32_t generation) const;
  uint32_t internId(std::string id);
  void markDead(size_t i);
  // Gives a dead record's slot back (once).
  void release(size_t i);
  // Closes the gaps, keeping the order.
  void closeGaps();
  // Flags the records whose owner has died since the last look.
  void noteEndedOwners();
  template <class Fn>
  void forId(const std::string& id, Fn fn);
  void killAll(const std::string& id);
  void restartAll(const std::string& id);
  Channels channels(size_t i) const;
  void setChannels(size_t i, const Channels& c);

  // update.cpp
  void update(double gameDelta, double realDelta);
  bool finishRuns(size_t i);
  void complete(size_t i);
  // Off the walk's fast path, out of line so that the fast path stays small.
  [[gnu::noinline]] void visitSlow(size_t i, double gameDelta, double realDelta);
  void step(size_t i, double dt);

  // kinds.cpp
  void capture(size_t i);
  // Writes the value at eased progress e. May run user code (Value): callers re-read records
  // afterwards.
  void apply(size_t i, float e);
  std::vector<Vec3> shakePath(float duration, Vec3 strength, int vibrato, float randomness,
                              bool fadeOut);
  Vec3 randomDirection();
};

}  // namespace eng
