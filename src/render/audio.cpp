#include "render/audio.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <system_error>

#include "render/mixer.h"
#include "render/synth.h"

namespace render {

namespace {
constexpr int kRate = 48000;
// About 21 ms a buffer: short enough that a tap's sound follows the tap, long enough that a
// busy frame does not starve the device.
constexpr int kBufferFrames = 1024;

// The objects whose active child tells the level's environment group, in music-loop order.
const char* const kEnvironmentGroups[] = {"EnvironmentDay", "EnvironmentDusk"};

void feed(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

struct Audio::Parts {
  SoundBank bank;
  // The music is made on a worker beside the window's start-up, and handed to the mixer when
  // done; until then the level is heard without it.
  std::future<std::vector<MusicLoop>> making;
  // A page has no threads, and every long task there is a wait for the player: the sounds are
  // made a few pieces each frame instead, from the first frame on; the device opens at the
  // player's first press once the effects are all made, and the music is handed over when it
  // is made.
  std::unique_ptr<SoundMaker> maker;
  bool effectsMade = false;
  bool pressed = false;
  std::vector<MusicLoop> music;
  std::unique_ptr<Mixer> mixer;
  SDL_AudioDeviceID device = 0;
  bool subsystem = false;  // SDL's audio is started (and is to be shut down)
  bool paused = true;
  eng::CueHub* hub = nullptr;
  int subscription = 0;
  const eng::Scene* scannedScene = nullptr;
};

Audio::Audio() : parts_(std::make_unique<Parts>()) {}

Audio::~Audio() {
  Parts& p = *parts_;
  // The engine may have gone first; a hub is only told goodbye while its engine still runs.
  if (p.hub && eng::Runtime::exists() && &eng::Runtime::current().cues == p.hub)
    p.hub->unsubscribe(p.subscription);
  if (p.making.valid()) p.making.wait();
  if (p.device) SDL_CloseAudioDevice(p.device);
  if (p.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<Audio> Audio::open(std::string& notice) {
  std::unique_ptr<Audio> a(new Audio());
  Parts& p = *a->parts_;
  notice.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    notice = std::string("no sound (") + SDL_GetError() + "); playing on silently";
    return a;
  }
  p.subsystem = true;
#if defined(__EMSCRIPTEN__)
  p.maker = std::make_unique<SoundMaker>(kRate, true, true);
#else
  p.bank = makeSounds(kRate, false);
  p.effectsMade = true;
  if (!a->openDevice(notice)) return a;
  try {
    p.making = std::async(std::launch::async, [] { return makeMusic(kRate); });
  } catch (const std::system_error&) {
    // No thread to be had: made here, a moment longer at start-up.
    p.music = makeMusic(kRate);
    p.mixer->setLoops(&p.music);
  }
#endif
  return a;
}

bool Audio::openDevice(std::string& notice) {
  Parts& p = *parts_;
  // The sounds and the mixer are made before the device opens, so the callback never sees a
  // half-built one. SDL converts to the device's own rate and format if they differ.
  p.mixer = std::make_unique<Mixer>(p.bank);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = feed;
  want.userdata = p.mixer.get();
  p.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (p.device) return true;
  notice = std::string("no sound (") + SDL_GetError() + "); playing on silently";
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  p.subsystem = false;
  // Nothing will play them: their memory goes back now.
  p.mixer.reset();
  p.bank = {};
  return false;
}

void Audio::makeSome() {
  Parts& p = *parts_;
  // A few milliseconds of a frame: the effects within a second of the first frame on a slow
  // phone, the music a few seconds later.
  constexpr auto kBudget = std::chrono::milliseconds(3);
  const auto until = std::chrono::steady_clock::now() + kBudget;
  while (std::chrono::steady_clock::now() < until && p.maker->step()) {
    if (!p.effectsMade && p.maker->effectsMade()) break;
  }
  if (!p.effectsMade && p.maker->effectsMade()) {
    SoundBank made = p.maker->take();
    p.bank.rate = made.rate;
    p.bank.effects = std::move(made.effects);
    p.effectsMade = true;
    p.maker = std::make_unique<SoundMaker>(kRate, false, true);
    return;
  }
  if (p.maker->done()) {
    p.music = p.maker->take().music;
    if (p.mixer) p.mixer->setLoops(&p.music);
    p.maker.reset();
  }
}

void Audio::openWhenPressed() {
  Parts& p = *parts_;
  if (p.device || !p.subsystem || !p.effectsMade || !p.pressed) return;
  std::string notice;
  if (!openDevice(notice)) {
    std::fprintf(stderr, "relic-skirmish: %s\n", notice.c_str());
    p.maker.reset();
    p.music = {};
    return;
  }
  if (!p.music.empty()) p.mixer->setLoops(&p.music);
}

void Audio::pressed() { parts_->pressed = true; }

Audio::State Audio::state() const {
  const Parts& p = *parts_;
  if (p.device) return State::On;
  if (!p.subsystem) return State::Off;
  return p.effectsMade ? State::Waiting : State::Making;
}

void Audio::update(eng::Engine& engine, bool paused) {
  Parts& p = *parts_;
  if (p.maker) makeSome();
  openWhenPressed();
  if (!p.device) return;
  eng::CueHub& hub = engine.runtime.cues;
  if (p.hub != &hub) {
    p.hub = &hub;
    Mixer* mixer = p.mixer.get();
    p.subscription = hub.subscribe([mixer](const eng::CueEvent& e) {
      if (!e.muted) mixer->play(static_cast<int>(e.cue), e.strength);
    });
  }
  p.mixer->setMuted(hub.muted());
  if (p.making.valid() &&
      p.making.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) {
    p.music = p.making.get();
    p.mixer->setLoops(&p.music);
  }

  // The loop follows the environment group whose theme is showing; menus without one are quiet.
  int music = -1;
  if (const eng::Scene* scene = engine.runtime.scenes.active()) {
    for (int g = 0; g < 2 && music < 0; ++g)
      if (const eng::SceneObject* group = scene->find(kEnvironmentGroups[g]))
        for (int i = 0; i < group->childCount(); ++i)
          if (group->child(i).activeSelf()) music = g;
  }
  p.mixer->setMusic(music);

  if (paused != p.paused) {
    p.paused = paused;
    SDL_PauseAudioDevice(p.device, paused ? 1 : 0);
  }
}

}  // namespace render
