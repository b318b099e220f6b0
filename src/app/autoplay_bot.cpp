/*
 * Plays levels by queuing presses into the engine's input and running its frames. Each turn of
 * playLevel lets act() decide from what the scene shows, runs one frame, then rebuilds the index
 * of named objects after a scene change and looks for a win or lose panel. Callbacks from the
 * journal and the store run alongside and feed the totals, the mark of last progress and the store
 * fault. Waits and limits are counted in frames, converted from seconds with settings_.fps, so
 * they follow game time and not the speed of the machine.
 */
#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/game_handler.h"
#include "battle/judgement.h"
#include "data/keys.h"
#include "data/scene_names.h"
#include "level/ui_handler.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

// Every name the bot looks for in a scene.
const char* const kNames[] = {
    "StartButton",      "WinPanel",          "LosePanel",      "NextLevelButton", "RetryButton",
    "WeaponRoomButton", "WeaponOfferButton", "Shop_Button_0",  "PriceText",       "RewardButton1",
    "RewardButton2",    "CloseShopButton",   "MainMenuButton", "BossRoot",
};
// weaponRoomStep picks from this table with a fixed rangeInt(0, 5), so the bound there must change
// with the number of entries.
const char* const kTabs[] = {"Sword_Btn", "Hammer_Btn", "Axe_Btn", "Spear_Btn", "Special_Btn"};

// A reaction: how long a player takes between seeing something and pressing.
constexpr double kReactSeconds = 0.35;
// How long a new scene is left to settle before the bot looks at it.
constexpr double kSettleSeconds = 0.5;
// The weapon room ignores presses while a tab is being switched.
constexpr double kTabSeconds = 0.7;
// A press on a bar that was not judged within this time is taken as lost, and aimed again.
constexpr double kLostPressSeconds = 0.5;
// Targets stay clear of the needle's turning points, where crossing it cannot be seen.
constexpr float kTurnMargin = 12;

eng::Scene* activeScene(eng::Engine& e) { return e.runtime.scenes.active(); }

// Accepts null, so the result of active() can be passed straight in; a missing object or one
// without a button counts as not pressable.
bool interactable(eng::SceneObject* o) {
  eng::Button* b = o ? o->get<eng::Button>() : nullptr;
  return b && b->interactable;
}

// The whole text has to be a number: "250" gives 250, while "250 c" gives nothing because stoi
// stops after three of its five characters. Text without digits or beyond the range of int throws
// and also ends as nothing.
std::optional<int32_t> intText(eng::SceneObject* o) {
  eng::Text* t = o ? o->get<eng::Text>() : nullptr;
  if (!t || t->text.empty()) return std::nullopt;
  try {
    size_t used = 0;
    int v = std::stoi(t->text, &used);
    if (used != t->text.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::string seconds(double s) {
  std::ostringstream m;
  m << s << " s of game";
  return m.str();
}

}  // namespace

const char* tierName(Tier tier) {
  switch (tier) {
    case Tier::Easy:
      return "easy";
    case Tier::Normal:
      return "normal";
    default:
      return "hard";
  }
}

int AutoplayTotals::levels() const {
  int n = 0;
  for (int t = 0; t < kTiers; ++t) n += won[t] + lost[t];
  return n;
}

int AutoplayTotals::wins() const {
  int n = 0;
  for (int w : won) n += w;
  return n;
}

// The callbacks set up here capture this, so the object must stay at one address, and the engine
// must outlive it because the destructor still uses its journal and store.
Autoplayer::Autoplayer(eng::Engine& engine, BotSettings settings)
    : engine_(engine),
      settings_(settings),
      random_(settings.seed * 0x9e3779b97f4a7c15ULL + 0x5eed) {
  settings_.skill = std::clamp(settings_.skill, 0.0f, 1.0f);
  // Corrected before any use, as playLevel divides by fps to get its time step.
  if (settings_.fps < 1) settings_.fps = 60;
  // The earlier handler is kept aside for the destructor to put back; it is not called while the
  // bot holds the hook.
  previousOnError_ = std::move(engine_.store.onError);
  engine_.store.onError = [this](const std::string& message) {
    // Keeps the first message only. It is not cleared afterwards, so once the store has failed
    // each later playLevel gives up after a single frame.
    if (storeError_.empty()) storeError_ = message;
  };
  subscription_ = engine_.runtime.journal.subscribe([this](const std::string& type,
                                                           const eng::Json& f) {
    if (type == "scene") {
      // Only marks the change; playLevel rebuilds the index when the frame is over.
      sceneFresh_ = true;
      lastProgressAt_ = frames_;
    } else if (type == "judge") {
      lastProgressAt_ = frames_;
      const std::string result = f.value("result", "");
      ++current_.taps;
      ++totals_.taps;
      if (result == "perfect") {
        ++current_.perfectHits;
        ++totals_.perfectHits;
      } else if (result == "right") {
        ++totals_.rightHits;
      }
    } else if (type == "store") {
      // Coin changes count only between openLevel and the result. With coinsSeen_ at 100, a write
      // of 130 adds 30 to the earned coins, and a following write of 90 adds 40 to the spent ones.
      if (!levelOpen_ || f.value("key", "") != data::key::Coin || !f["value"].is_number_integer())
        return;
      int32_t v = f["value"].get<int32_t>();
      if (v > coinsSeen_) totals_.coinsEarned += v - coinsSeen_;
      if (v < coinsSeen_) totals_.coinsSpent += coinsSeen_ - v;
      coinsSeen_ = v;
    } else if (type == "ad") {
      if (f.value("result", "") == "finished") ++totals_.adsWatched;
    }
  });
}

Autoplayer::~Autoplayer() {
  engine_.runtime.journal.unsubscribe(subscription_);
  engine_.store.onError = std::move(previousOnError_);
}

bool Autoplayer::chance(double p) { return random_.rangeFloat(0, 1) < p; }

// Sets the frame before which act() does nothing but watch bars: 0.35 s at 60 frames a second is
// 21 frames. A second call replaces the first wait and does not add to it.
void Autoplayer::wait(double seconds) {
  readyAt_ = frames_ + static_cast<long>(std::lround(seconds * settings_.fps));
}

// Finds only names listed in kNames or kTabs, among the objects present when the index was built.
// Where several share a name, the first active one is returned.
eng::SceneObject* Autoplayer::active(const std::string& name) {
  auto it = named_.find(name);
  if (it == named_.end()) return nullptr;
  for (eng::SceneObject* o : it->second)
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

// A press on a button where it stands on screen, seen by the game in the next frame.
bool Autoplayer::press(eng::SceneObject* button) {
  // Null is reported as false with no wait set, so a caller can chain active() and act only when
  // the button was there. Whether the button is interactable is left to the caller.
  if (!button) return false;
  engine_.runtime.input.queuePress(eng::EventSystem::screenCenter(*button),
                                   engine_.runtime.clock.realTime());
  wait(kReactSeconds);
  return true;
}

// A press for the bar aims at no button; what matters is the timestamp, which may lie before the
// current frame.
void Autoplayer::tap(double timestamp) {
  engine_.runtime.input.queuePress(eng::Input::nowhere(), timestamp);
}

void Autoplayer::onSceneActive() {
  sceneFresh_ = false;
  leaving_ = false;
  named_.clear();
  if (eng::Scene* scene = activeScene(engine_)) {
    // Indexing creates an empty entry for each known name, so the loop below can tell by find()
    // which objects to keep.
    for (const char* n : kNames) named_[n];
    for (const char* n : kTabs) named_[n];
    for (auto& o : scene->objects()) {
      auto it = named_.find(o->name());
      if (it != named_.end()) it->second.push_back(o.get());
    }
  }
  aim_ = {};
  levelOpen_ = resultTaken_ = startPressed_ = false;
  // Lies off the screen, so the first on-screen position of the shop button can never pass for an
  // unmoved one.
  shopLast_ = {-1, -1};
  shopStill_ = shopStep_ = 0;
  shopCounted_ = false;
  roomStep_ = 0;
  wait(kSettleSeconds);
}

std::optional<LevelResult> Autoplayer::playLevel() {
  const double step = 1.0 / settings_.fps;
  const long stallFrames = static_cast<long>(settings_.stallSeconds * settings_.fps);
  const long levelFrames = static_cast<long>(settings_.levelLimitSeconds * settings_.fps);
  for (;;) {
    // Comes before the frame so that a queued press is there for that same frame to take.
    act();
    engine_.frame(step, true);
    ++frames_;
    ++totals_.frames;
    if (afterFrame) afterFrame();
    if (!storeError_.empty()) {
      fault_ = "the progress store failed: " + storeError_;
      return std::nullopt;
    }
    // Has to precede checkResult, which looks names up in the index: until the rebuild its
    // pointers belong to the scene that was left.
    if (sceneFresh_) onSceneActive();
    if (auto result = checkResult()) return result;
    if (frames_ - lastProgressAt_ > stallFrames) {
      fault_ = describeStall("no progress for " + seconds(settings_.stallSeconds));
      return std::nullopt;
    }
    // The limit above restarts with each scene change and judged press; this one restarts only
    // with a result, so it also ends a run that stays busy without finishing a level.
    if (frames_ - lastResultAt_ > levelFrames) {
      fault_ = describeStall("no result for " + seconds(settings_.levelLimitSeconds));
      return std::nullopt;
    }
  }
}

// Returns false until both handlers exist; act() then tries again on a later frame.
bool Autoplayer::openLevel() {
  GameHandler* g = GameHandler::GameHandlerCls;
  UIHandler* u = UIHandler::UiHandlerCls;
  if (!g || !u) return false;
  levelOpen_ = true;
  resultTaken_ = false;
  trip_ = Trip::Undecided;
  offerPlanned_ = false;
  eng::ProgressStore& s = engine_.store;
  current_ = LevelResult{};
  // The sum is made in 64 bits, so a stored INT32_MAX stays at that value and does not overflow.
  current_.level =
      static_cast<int>(std::min<int64_t>(int64_t{s.getInt(data::key::lvl)} + 1, INT32_MAX));
  current_.tier = g->hard ? Tier::Hard : g->normal ? Tier::Normal : Tier::Easy;
  current_.boss = active("BossRoot") != nullptr;
  current_.shop = u->ShopTime;
  coinsSeen_ = s.getInt(data::key::Coin);
  return true;
}

// Reports each level once: resultTaken_ blocks further results until onSceneActive clears it,
// though the panel stays up. If both panels are active, the win counts.
std::optional<LevelResult> Autoplayer::checkResult() {
  if (!levelOpen_ || resultTaken_) return std::nullopt;
  bool won = active("WinPanel") != nullptr;
  bool lost = !won && active("LosePanel") != nullptr;
  if (!won && !lost) return std::nullopt;
  resultTaken_ = true;
  levelOpen_ = false;
  LevelResult r = current_;
  r.won = won;
  // Read before the totals below are raised, hence the one added for this level.
  r.played = totals_.levels() + 1;
  r.coins = engine_.store.getInt(data::key::Coin);
  UIHandler* u = UIHandler::UiHandlerCls;
  r.weapon = u && u->CurrentWeapon ? u->CurrentWeapon->name() : std::string("-");
  // Counted from the previous result, so it includes the time on that result's panel and the scene
  // change.
  r.frames = frames_ - lastResultAt_;
  lastResultAt_ = lastProgressAt_ = frames_;
  int t = static_cast<int>(r.tier);
  (won ? totals_.won : totals_.lost)[static_cast<size_t>(t)]++;
  if (r.boss) (won ? totals_.bossWon : totals_.bossLost)++;
  return r;
}

void Autoplayer::act() {
  eng::Scene* scene = activeScene(engine_);
  if (!scene || leaving_) return;
  if (scene->name() == data::scene::kWeaponRoom) {
    if (frames_ >= readyAt_) weaponRoomStep();
    return;
  }
  if (scene->name() != data::scene::kGameplay) return;
  // Bars are watched every frame: the press must land in the frame the needle gets there.
  if (auto bar = probe::raisedBar()) {
    aimAt(*bar);
    return;
  }
  // With no bar up the aim is dropped, so the next bar gets a target of its own.
  aim_.armed = false;
  if (frames_ < readyAt_) return;
  if (!levelOpen_ && !resultTaken_ && !openLevel()) return;
  if (resultTaken_) {
    if (active("WinPanel")) winStep();
    if (active("LosePanel") && press(active("RetryButton"))) leaving_ = true;
    return;
  }
  if (shopStep()) return;
  // An empty answer does not equal false, so start is pressed only when the run is known to be
  // stopped.
  if (!startPressed_ && probe::running() == false && press(active("StartButton")))
    startPressed_ = true;
}

void Autoplayer::aimAt(const BarView& bar) {
  const double now = engine_.runtime.clock.realTime();
  if (!bar.moving) {
    aim_.armed = false;
    return;
  }
  if (!aim_.armed || aim_.attack != bar.attack || aim_.index != bar.index) {
    // A new bar draws a new target and only records where the needle is; a crossing needs two
    // positions, so the earliest press comes on the next frame.
    aim_ = {};
    aim_.armed = true;
    aim_.attack = bar.attack;
    aim_.index = bar.index;
    // At high skill the bot goes for the perfect window; otherwise for the safe middle of the
    // right one.
    bool perfect = settings_.skill >= 0.75f;
    float mid = perfect ? (bar.perfectMin + bar.perfectMax) / 2 : (bar.rightMin + bar.rightMax) / 2;
    // Three uniform draws sum to a bell of unit spread, bounded at three.
    float bell = 0;
    for (int i = 0; i < 3; ++i) bell += random_.rangeFloat(-1, 1);
    float halfSweep = (battle::kNeedleMax - battle::kNeedleMin) / 2;
    // The miss shrinks as skill grows: at 0.9 it is at most 3 * 0.1 = 0.3 of half the sweep, and
    // at 1 the target is the exact middle.
    aim_.target = std::clamp(mid + bell * (1 - settings_.skill) * halfSweep,
                             battle::kNeedleMin + kTurnMargin, battle::kNeedleMax - kTurnMargin);
    aim_.lastX = bar.judgedX;
    aim_.lastTime = now;
    return;
  }
  // One press per aim. If the bar is still moving after more than 30 frames at 60 a second, the
  // aim is dropped and the next frame draws a new target.
  if (aim_.pressed) {
    if (frames_ - aim_.pressedFrame > static_cast<long>(kLostPressSeconds * settings_.fps))
      aim_.armed = false;
    return;
  }
  // Signed distances to the target before and after the frame; differing signs, or a zero, mean
  // the needle reached it.
  float a = aim_.lastX - aim_.target, b = bar.judgedX - aim_.target;
  if (a == 0 || (a < 0) != (b < 0) || b == 0) {
    // The needle passed the target during the last frame: the press is timed at the moment it
    // stood there, as a player's finger lands between two frames.
    double f =
        bar.judgedX == aim_.lastX ? 1.0 : static_cast<double>(-a) / (bar.judgedX - aim_.lastX);
    // With the target at 10 and the needle going from 4 to 12, f is 6 / 8 = 0.75, so the press is
    // stamped three quarters of the way through the frame.
    tap(aim_.lastTime + std::clamp(f, 0.0, 1.0) * (now - aim_.lastTime));
    aim_.pressed = true;
    aim_.pressedFrame = frames_;
    return;
  }
  aim_.lastX = bar.judgedX;
  aim_.lastTime = now;
}

// True means the shop holds the bot's turn, which keeps act() from pressing start.
bool Autoplayer::shopStep() {
  eng::SceneObject* buy = active("Shop_Button_0");
  if (!buy) return false;
  // The panel waits below the screen; when the shop opens it slides up, and the player waits
  // until it stands still.
  eng::Vec2 at = eng::EventSystem::screenCenter(*buy);
  const auto& screen = engine_.runtime.screen;
  bool onScreen = at.x >= 0 && at.y >= 0 && at.x <= static_cast<float>(screen.width) &&
                  at.y <= static_cast<float>(screen.height);
  shopStill_ = onScreen && at == shopLast_ ? shopStill_ + 1 : 0;
  shopLast_ = at;
  if (!onScreen) return false;
  // The position must repeat on three calls running before the first purchase. After the closing
  // press the step is past 3, and the bot goes on waiting here until the panel has left the
  // screen.
  if (shopStill_ < 3 || shopStep_ > 3) return true;
  if (!shopCounted_) {
    shopCounted_ = true;
    ++totals_.shopVisits;
  }
  // The step advances even when nothing was pressed, so each button gets one chance per visit.
  switch (shopStep_++) {
    case 0: {
      auto price = intText(active("PriceText"));
      if (interactable(buy) && price && engine_.store.getInt(data::key::Coin) >= *price) {
        press(buy);
        ++totals_.purchases;
      }
      break;
    }
    case 1:
      if (interactable(active("RewardButton1")) && chance(settings_.rewardAdChance))
        press(active("RewardButton1"));
      break;
    case 2:
      if (interactable(active("RewardButton2")) && chance(settings_.rewardAdChance))
        press(active("RewardButton2"));
      break;
    case 3:
      press(active("CloseShopButton"));
      break;
  }
  return true;
}

void Autoplayer::winStep() {
  // The plan is drawn once per result and kept, so looking again for a button that is not there
  // yet does not roll the dice anew.
  if (trip_ == Trip::Undecided) {
    trip_ = chance(settings_.weaponRoomChance) ? Trip::WeaponRoom : Trip::NextLevel;
    offerPlanned_ = chance(settings_.weaponOfferChance);
  }
  if (offerPlanned_) {
    // Cleared before the attempt: the offer is tried once, and the planned trip follows on a later
    // turn.
    offerPlanned_ = false;
    if (eng::SceneObject* offer = active("WeaponOfferButton"); offer && interactable(offer)) {
      press(offer);
      ++totals_.weaponOffersTaken;
      return;
    }
  }
  if (trip_ == Trip::WeaponRoom) {
    if (press(active("WeaponRoomButton"))) {
      ++totals_.weaponRoomVisits;
      leaving_ = true;
    }
    return;
  }
  if (press(active("NextLevelButton"))) leaving_ = true;
}

void Autoplayer::weaponRoomStep() {
  eng::Scene& scene = *activeScene(engine_);
  switch (roomStep_++) {
    case 0:
      if (chance(settings_.changeTabChance)) {
        press(active(kTabs[random_.rangeInt(0, 5)]));
        // Replaces the shorter reaction wait that press() has just set.
        wait(kTabSeconds);
      }
      break;
    case 1: {
      std::vector<eng::SceneObject*> owned;
      for (eng::SceneObject* b : scene.findAllWithTag("btn"))
        if (interactable(b)) owned.push_back(b);
      if (!owned.empty())
        press(owned[static_cast<size_t>(random_.rangeInt(0, static_cast<int32_t>(owned.size())))]);
      break;
    }
    // Repeated on later turns until the button is found; leaving_ then stops act() until the next
    // scene is indexed.
    default:
      if (press(active("MainMenuButton"))) leaving_ = true;
      break;
  }
}

// Every part that may be absent is tested first, so the message can be built in any state, even
// without an active scene.
std::string Autoplayer::describeStall(const std::string& what) {
  std::ostringstream m;
  eng::Scene* scene = activeScene(engine_);
  m << what;
  if (current_.level > 0) m << " in level " << current_.level;
  m << ": scene \"" << (scene ? scene->name() : std::string()) << "\"";
  if (auto mode = probe::mode()) m << ", mode \"" << *mode << "\"";
  if (auto action = probe::action()) m << ", action \"" << *action << "\"";
  if (auto run = probe::running()) m << (*run ? ", running" : ", stopped");
  if (auto bar = probe::raisedBar())
    m << ", " << (bar->attack ? "attack" : "defence") << " bar " << bar->index
      << (bar->moving ? " moving" : " judged");
  std::string shown;
  for (const char* n : kNames)
    if (active(n)) shown += std::string(shown.empty() ? "" : " ") + n;
  m << "; showing: " << (shown.empty() ? "nothing the bot knows" : shown);
  if (leaving_) m << "; the bot pressed a button that should have changed the scene";
  return m.str();
}

}  // namespace app
