#include "app/recorder.h"

#include <cerrno>
#include <cstring>

#include "app/scenario.h"
#include "data/keys.h"

namespace app {

namespace {

const char* adResultName(eng::AdResult r) {
  return r == eng::AdResult::Finished  ? "finished"
         : r == eng::AdResult::Skipped ? "skipped"
                                       : "failed";
}

const char* depsName(eng::DependencyStatus s) {
  return s == eng::DependencyStatus::Available     ? "available"
         : s == eng::DependencyStatus::Unavailable ? "unavailable"
                                                   : "error";
}

std::string recordText(const eng::StoreEntry& e) {
  return e.kind == eng::StoreKind::Int ? std::to_string(e.intValue) : quoteWord(e.stringValue);
}

}  // namespace

Recorder::~Recorder() {
  // The callback set in start() captures this, so it must not outlive the recorder. After start(),
  // engine_ stays set until close(), so without a close the engine has to be alive here.
  if (engine_) engine_->ads.onPlayerFinish = nullptr;
  if (file_) std::fclose(file_);
}

bool Recorder::open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "relic-skirmish: cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void Recorder::line(const std::string& text) {
  // After the first failed write nothing more is attempted, so writeErrno_ keeps the first cause
  // for close().
  if (!file_ || writeErrno_) return;
  // Flushed line by line: the file that shows a fault must survive the fault.
  if (std::fputs(text.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF ||
      std::fflush(file_) != 0)
    writeErrno_ = errno ? errno : EIO;
}

// Folds a stretch of fixed frames into one line: 45 waiting frames become `tick 45`. With none
// waiting it writes nothing, so callers need not check.
void Recorder::flushTicks() {
  if (ticks_ == 0) return;
  const long n = ticks_;
  ticks_ = 0;
  line("tick " + std::to_string(n));
}

void Recorder::start(eng::Engine& engine, uint64_t seed, int fps) {
  engine_ = &engine;
  line("# A run of relic-skirmish, recorded with --record. Replay it with");
  line("#   relic-skirmish --headless --script " + quoteWord(path_));
  line("setup seed " + std::to_string(seed));
  line("setup fps " + std::to_string(fps));
  const eng::Screen& screen = engine.runtime.screen;
  screenW_ = screen.width;
  screenH_ = screen.height;
  line("setup screen " + std::to_string(screenW_) + " " + std::to_string(screenH_));
  const eng::AnalyticsSettings& analytics = engine.analytics.settings;
  line(std::string("setup analytics deps ") + depsName(analytics.dependencyOutcome));
  line("setup analytics hold");
  const eng::AdSettings& ads = engine.ads.settings;
  line(std::string("setup ads ready ") + (ads.fill ? "on" : "off"));
  line(std::string("setup ads init ") + (ads.initSucceeds ? "on" : "off"));
  line(std::string("setup ads result ") + adResultName(ads.outcome));
  if (ads.interactive) line("setup ads interactive " + numberText(ads.adSeconds));
  if (engine.runtime.cues.mutedForRun()) line("setup mute on");
  if (const eng::Pins& pins = engine.runtime.pins; pins.environmentGroup && pins.environmentTheme)
    line("setup theme " + std::to_string(*pins.environmentGroup) + " " +
         std::to_string(*pins.environmentTheme));
  // The date the daily challenge is drawn from: a replay meets the same level on any day.
  // A recorded run keeps the date it started on, so that the replay is drawn from the same one.
  engine.setDate(engine.today());
  line("setup date " + engine.today().text());
  line("setup store fresh");
  for (const eng::StoreEntry& e : engine.store.entries()) {
    // A key of no version of ours that holds a text says so; the game's own keys know their kind.
    const bool text = e.kind == eng::StoreKind::String;
    // Appended rather than literal + temporary: GCC 12 at -O3 reports a false overlap
    // (-Wrestrict) for that form.
    std::string l(text && !data::findKey(e.key) ? "setup store-text " : "setup store ");
    l.append(quoteWord(e.key)).append(" ");
    l.append(text ? quoteWord(e.stringValue) : std::to_string(e.intValue));
    line(l);
  }
  // The records too, so that the lose panel's attempt line and the new-best marks replay the same.
  for (const eng::StoreEntry& e : engine.store.records())
    line("setup record " + quoteWord(e.key) + " " + recordText(e));
  timeScale_ = engine.runtime.clock.timeScale();
  // The check's moment must be a frame to be written down.
  if (engine.analytics.settings.arrival == eng::CheckArrival::WhenDone)
    engine.analytics.settings.arrival = eng::CheckArrival::AtFrameStart;
  engine.ads.onPlayerFinish = [this](eng::AdResult r) {
    flushTicks();
    line(std::string("ad-close ") + adResultName(r));
  };
}

void Recorder::beforeFrame() {
  if (!engine_) return;
  const eng::Screen& screen = engine_->runtime.screen;
  const eng::Clock& clock = engine_->runtime.clock;
  const auto& press = engine_->runtime.input.queued();
  const bool screenChanged = screen.width != screenW_ || screen.height != screenH_;
  const bool scaleChanged = clock.timeScale() != timeScale_;
  const uint64_t keys = engine_->runtime.input.queuedKeys();
  if (!screenChanged && !scaleChanged && !press && !keys) return;
  flushTicks();
  if (screenChanged) {
    screenW_ = screen.width;
    screenH_ = screen.height;
    line("screen " + std::to_string(screenW_) + " " + std::to_string(screenH_));
  }
  // A change made between frames (the front end's pause), not by the game.
  if (scaleChanged) line("time-scale " + numberText(clock.timeScale()));
  for (int k = 0; k < eng::kKeyBits; ++k)
    if ((keys >> k) & 1) line("key " + std::string(eng::keyName(k)));
  if (press)
    line("press " + numberText(press->position.x) + " " + numberText(press->position.y) + " " +
         numberText(press->timestamp));
}

void Recorder::afterFrame(double delta, bool fixed) {
  if (!engine_) return;
  // The check arrived at this frame's start: the line goes before the frame's step.
  const int arrivals = engine_->analytics.arrivals();
  // ticks_ does not hold this frame yet, so the flush writes only the frames before it. With one
  // arrival seen and two reported, the loop writes one line and catches up.
  if (arrivals != arrivalsSeen_) {
    flushTicks();
    for (; arrivalsSeen_ < arrivals; ++arrivalsSeen_) line("analytics-arrive");
  }
  if (fixed) {
    // At most a second of frames waits in memory: a crash loses no more.
    if (++ticks_ >= 60) flushTicks();
  } else {
    flushTicks();
    line("step " + numberText(delta));
  }
  // What the frame left: the game may set the screen itself (a resolution it asks for), and the
  // window puts its own back before the next frame, which the replay must be told.
  timeScale_ = engine_->runtime.clock.timeScale();
  screenW_ = engine_->runtime.screen.width;
  screenH_ = engine_->runtime.screen.height;
}

void Recorder::setting(const std::string& text) {
  flushTicks();
  line(text);
}

void Recorder::finish(const std::optional<std::string>& failure) {
  if (!engine_) return;
  flushTicks();
  if (failure) line("# The recorded run stopped here: " + *failure);
  for (const std::string& l : endLines()) line(l);
}

std::vector<std::string> Recorder::endLines() const {
  std::vector<std::string> out{"# Where the run ended:"};
  eng::Scene* scene = engine_->runtime.scenes.active();
  if (scene) out.push_back("expect scene " + quoteWord(scene->name()));
  std::string keys;
  // With what a failed save kept in memory: the run's values, as a replay's store holds them.
  for (const eng::StoreEntry& e : heldEntries(engine_->store)) {
    std::string value =
        e.kind == eng::StoreKind::Int ? std::to_string(e.intValue) : quoteWord(e.stringValue);
    out.push_back("expect store " + quoteWord(e.key) + " " + value);
    keys.append(" ").append(quoteWord(e.key));
  }
  for (const eng::StoreEntry& e : engine_->store.records())
    out.push_back("expect record " + quoteWord(e.key) + " " + recordText(e));
  // No key more than these: a replay that wrote one the run did not went another way.
  out.push_back("expect store-keys" + keys);
  if (scene) {
    for (const char* panel : {"StartPanel", "WinPanel", "LosePanel"}) {
      bool exists = false;
      for (auto& o : scene->objects()) exists = exists || o->name() == panel;
      if (exists)
        out.push_back(std::string(scene->find(panel) ? "expect active " : "expect inactive ") +
                      panel);
    }
    if (eng::SceneObject* camera = scene->findWithTag("MainCamera")) {
      eng::Vec3 p = camera->transform().position();
      out.push_back("expect camera-position " + numberText(p.x) + " " + numberText(p.y) + " " +
                    numberText(p.z) + " 0.001");
    }
  }
  out.push_back("expect time-scale " + numberText(engine_->runtime.clock.timeScale()));
  return out;
}

std::string Recorder::sofar() {
  if (!file_ || !engine_) return {};
  // The waiting frames go into the file for good, while the expect lines further down are added to
  // the returned text only. line() flushes what it writes, so reading the file back finds these
  // frames too.
  flushTicks();
  std::string text;
  if (std::FILE* in = std::fopen(path_.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
  }
  for (const std::string& l : endLines()) text.append(l).push_back('\n');
  return text;
}

bool Recorder::close(std::string& error) {
  // A recorder that was never opened, or is closed already, counts as success.
  if (!file_) return true;
  flushTicks();
  if (engine_) engine_->ads.onPlayerFinish = nullptr;
  // From here on the frame calls and finish() return at once, and the destructor leaves the engine
  // alone.
  engine_ = nullptr;
  if (std::fclose(file_) != 0 && !writeErrno_) writeErrno_ = errno ? errno : EIO;
  file_ = nullptr;
  if (writeErrno_) {
    error =
        "relic-skirmish: cannot write the recording " + path_ + ": " + std::strerror(writeErrno_);
    return false;
  }
  return true;
}

}  // namespace app
