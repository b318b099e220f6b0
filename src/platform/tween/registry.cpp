// Creating, finding and ending tweens, ids, and the calls of the system and of handles.
#include "platform/tween/registry.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

using namespace tweening;

namespace {
// The system that the tween:: calls and the handles use; the one created last takes the place.
TweenSystem* gCurrent = nullptr;
// Each system gets its own number, so a handle left from an earlier system can't match a slot in a
// later one.
uint32_t gNextSerial = 1;
}  // namespace

// Starting from the present count of ended lives skips a needless scan, as create() itself flags
// owners that are already dead.
TweenSystem::Impl::Impl() : serial(gNextSerial++), lifeEndsSeen(Life::endsSoFar()) {}

// ---- creation -------------------------------------------------------------------------------

TweenHandle TweenSystem::Impl::create(Kind kind, void* target, LifeToken owner, float duration,
                                      std::initializer_list<float> end) {
  uint32_t slot;
  // A freed slot is used again before the tables grow. slots and cold grow together, so one slot
  // number indexes both.
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
    cold.emplace_back();
  }
  const float* to = end.begin();
  const size_t channels = std::min<size_t>(end.size(), 4);
  Cold& c = cold[slot];
  // The start values of channels 1 to 3 are written when the tween starts, by the kinds that
  // have them.
  for (size_t k = 1; k < channels; ++k) c.to[k - 1] = to[k];
  // Read before the move below, which leaves owner empty.
  const Life* life = owner.get();
  c.owner = std::move(owner);
  // A duration of zero or less gets this flag and an inverse of 0, which avoids dividing by zero.
  uint8_t flags = duration > 0 ? 0 : kInstant;
  // An owner already dead: the tween ends at its first step, as it would had the owner died
  // just after.
  if (life && !life->alive()) flags |= kOwnerGone;
  // Taken before the pushes, so it is the index the new record will have in all three arrays.
  slots[slot].index = static_cast<uint32_t>(hot.size());
  // Each record written whole, in place.
  tags.push_back(Tag{flags, kind, kDefaultEase, 0, 1});
  hot.push_back(
      Hot{0.0, duration > 0 ? 1.0 / duration : 0.0, target, 0.0f, channels > 0 ? to[0] : 0.0f});
  warm.push_back(Warm{slot, 0, life});
  ++alive;
  // The handle holds the slot, not the index, because closing gaps moves records.
  return TweenHandle(serial, slot, slots[slot].generation);
}

// markDead raises the slot's generation, so handles to an ended tween fail the comparison even
// after the slot has a new tenant.
ptrdiff_t TweenSystem::Impl::find(uint32_t slot, uint32_t generation) const {
  if (slot >= slots.size() || slots[slot].generation != generation) return -1;
  return slots[slot].index;
}

uint32_t TweenSystem::Impl::internId(std::string id) {
  auto it = idKeys.find(id);
  if (it != idKeys.end()) return it->second;
  // Keys start at 1 because 0 marks a record without an id. They stay unique only as long as
  // entries are never erased from the map.
  uint32_t key = static_cast<uint32_t>(idKeys.size()) + 1;
  idKeys.emplace(std::move(id), key);
  return key;
}

// ---- ending ---------------------------------------------------------------------------------

// Ends the tween: handles to it go stale at once; the walk gives its slot back.
void TweenSystem::Impl::markDead(size_t i) {
  tags[i].flags |= kDead;
  ++slots[warm[i].slot].generation;
  --alive;
  ++gaps;
}

void TweenSystem::Impl::release(size_t i) {
  uint32_t slot = warm[i].slot;
  // A record may get here twice, from the walk and from closeGaps. Freeing its slot again would
  // let two new tweens share it.
  if (slot == kNoSlot) return;
  warm[i].slot = kNoSlot;
  // Cleared before the owner token is dropped, as that token keeps the life it points to.
  warm[i].life = nullptr;
  Cold& c = cold[slot];
  c.owner.reset();
  // Dropping the functions frees what they captured; the resets after it give the slot's next
  // tween the default delay and loop count.
  c.onComplete = nullptr;
  c.apply = nullptr;
  c.path.clear();
  c.delay = 0;
  c.loops = 1;
  freeSlots.push_back(slot);
}

// Slides live records down over dead ones in a single pass. With A, dead B and C, C moves from
// index 2 to 1 and its slot is pointed there, so handles still find it. Any index held from before
// the call is stale afterwards.
void TweenSystem::Impl::closeGaps() {
  const size_t n = hot.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (tags[i].flags & kDead) {
      release(i);
      continue;
    }
    if (kept != i) {
      tags[kept] = tags[i];
      hot[kept] = hot[i];
      warm[kept] = warm[i];
      slots[warm[kept].slot].index = static_cast<uint32_t>(kept);
    }
    ++kept;
  }
  tags.resize(kept);
  hot.resize(kept);
  warm.resize(kept);
  gaps = 0;
}

// Only sets a flag and leaves the ending to the walk. Records already released have a null life
// and are passed over.
void TweenSystem::Impl::noteEndedOwners() {
  lifeEndsSeen = Life::endsSoFar();
  const size_t n = hot.size();
  for (size_t i = 0; i < n; ++i)
    if (const Life* life = warm[i].life; life && !life->alive()) tags[i].flags |= kOwnerGone;
}

// ---- by id ----------------------------------------------------------------------------------

template <class Fn>
void TweenSystem::Impl::forId(const std::string& id, Fn fn) {
  auto it = idKeys.find(id);
  if (it == idKeys.end()) return;
  // Copied out, so the loop compares integers and holds nothing in the map while fn runs.
  const uint32_t key = it->second;
  // By index: fn may run callbacks that create tweens.
  for (size_t i = 0; i < hot.size(); ++i)
    if (warm[i].idKey == key && !(tags[i].flags & kDead)) fn(i);
}

void TweenSystem::Impl::killAll(const std::string& id) {
  // Completion callbacks are not called for tweens ended this way.
  forId(id, [&](size_t i) { markDead(i); });
}

void TweenSystem::Impl::restartAll(const std::string& id) {
  forId(id, [&](size_t i) {
    // The target may have gone with its owner, and apply() below would write to it.
    if (const Life* life = warm[i].life; life && !life->alive()) return;
    const Cold& c = cold[warm[i].slot];
    tags[i].flags &= static_cast<uint8_t>(~kStarted);
    // A yoyo tween caught on its way back has a negative rate; the restarted run goes forward.
    hot[i].invDuration = std::fabs(hot[i].invDuration);
    // The whole delay is waited out again, and the full loop count is restored.
    hot[i].clock = c.delay;
    tags[i].loopsLeft = c.loops;
    // Puts the target back at its start right away rather than after the delay. It comes last
    // because a Value tween's function may create tweens and move the records.
    if (tags[i].flags & kCaptured) apply(i, 0.0f);
  });
}

// ---- channels -------------------------------------------------------------------------------

Channels TweenSystem::Impl::channels(size_t i) const {
  const Hot& h = hot[i];
  const Cold& c = cold[warm[i].slot];
  return {{h.from, c.from[0], c.from[1], c.from[2]}, {h.to, c.to[0], c.to[1], c.to[2]}};
}

void TweenSystem::Impl::setChannels(size_t i, const Channels& v) {
  Hot& h = hot[i];
  Cold& c = cold[warm[i].slot];
  h.from = v.from[0];
  h.to = v.to[0];
  for (int k = 0; k < 3; ++k) {
    c.from[k] = v.from[k + 1];
    c.to[k] = v.to[k + 1];
  }
}

// ---- TweenSystem ----------------------------------------------------------------------------

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) { gCurrent = this; }

TweenSystem::~TweenSystem() {
  // A system created later may have taken over, and destroying the older one must not unset it.
  if (gCurrent == this) gCurrent = nullptr;
}

// A system must exist; code that may run without one can ask exists() first.
TweenSystem& TweenSystem::current() {
  assert(gCurrent && "no tween system is running");
  return *gCurrent;
}

bool TweenSystem::exists() { return gCurrent != nullptr; }

void TweenSystem::update(double gameDelta, double realDelta) {
  impl_->update(gameDelta, realDelta);
}

void TweenSystem::killAll(const std::string& id) { impl_->killAll(id); }
void TweenSystem::restartAll(const std::string& id) { impl_->restartAll(id); }
// Leaves out tweens marked dead whose records are still in the arrays.
size_t TweenSystem::aliveCount() const { return impl_->alive; }
// The same seed gives the same paths for shakes created afterwards; existing shakes keep theirs.
void TweenSystem::seedShakes(uint64_t seed) { impl_->random.seed(seed); }

// ---- TweenHandle ----------------------------------------------------------------------------

namespace {
// The tween behind a handle with its system, or nothing.
struct Resolved {
  // Null means the handle is stale, and each handle call then does nothing.
  TweenSystem::Impl* system = nullptr;
  size_t index = 0;
  explicit operator bool() const { return system != nullptr; }
  // A reference into the tags array, so it must not be held while a tween is created.
  uint8_t& flags() const { return system->tags[index].flags; }
};

Resolved resolve(uint32_t system, uint32_t slot, uint32_t generation) {
  // The serial is compared first, because slot numbers and generations mean something only within
  // one system.
  if (!gCurrent || gCurrent->impl().serial != system) return {};
  TweenSystem::Impl& s = gCurrent->impl();
  ptrdiff_t i = s.find(slot, generation);
  if (i < 0) return {};
  return {&s, static_cast<size_t>(i)};
}

void setFlag(const Resolved& r, uint8_t flag, bool on) {
  if (on)
    r.flags() |= flag;
  else
    r.flags() &= static_cast<uint8_t>(~flag);
}
}  // namespace

TweenHandle& TweenHandle::delay(float seconds) {
  // Has no effect once the delay is over.
  if (auto r = resolve(system_, slot_, generation_); r && !(r.flags() & kStarted)) {
    auto& c = r.system->cold[slot_];
    double& clock = r.system->hot[r.index].clock;
    // Time already waited counts toward the new delay. With a delay of 2 and 0.5 left, 1.5 has
    // passed: a new delay of 3 leaves 1.5, and one of 1 leaves -0.5, already run out.
    double waited = c.delay - clock;
    c.delay = std::max(0.0f, seconds);
    clock = c.delay - waited;
  }
  return *this;
}

TweenHandle& TweenHandle::ease(Ease e) {
  // An unknown curve leaves the present one in place.
  if (static_cast<unsigned>(e) >= kEaseCount) return *this;
  if (auto r = resolve(system_, slot_, generation_)) r.system->tags[r.index].ease = e;
  return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
  if (auto r = resolve(system_, slot_, generation_)) {
    // Any negative count means forever, and 0 becomes a single run.
    int32_t n = count < 0 ? -1 : std::max(1, count);
    r.system->cold[slot_].loops = n;
    // Called midway, this makes the current run the first of the new count; the cold copy serves
    // restarts.
    r.system->tags[r.index].loopsLeft = n;
    setFlag(r, kYoyo, type == LoopType::Yoyo);
  }
  return *this;
}

TweenHandle& TweenHandle::id(std::string id) {
  if (auto r = resolve(system_, slot_, generation_))
    r.system->warm[r.index].idKey = id.empty() ? 0 : r.system->internId(std::move(id));
  return *this;
}

// Replaces any function set before, since a tween holds one.
TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
  if (auto r = resolve(system_, slot_, generation_))
    r.system->cold[slot_].onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::realtime(bool on) {
  if (auto r = resolve(system_, slot_, generation_)) setFlag(r, kRealtime, on);
  return *this;
}

TweenHandle& TweenHandle::snapping(bool on) {
  if (auto r = resolve(system_, slot_, generation_)) setFlag(r, kSnap, on);
  return *this;
}

bool TweenHandle::alive() const { return static_cast<bool>(resolve(system_, slot_, generation_)); }

// Ends the tween where it stands, without calling onComplete. A second kill through any copy of
// the handle finds nothing.
void TweenHandle::kill() {
  if (auto r = resolve(system_, slot_, generation_)) r.system->markDead(r.index);
}

}  // namespace eng
