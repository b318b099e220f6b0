#include "render/audio.h"

#include <SDL.h>

#include <chrono>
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
  std::vector<MusicLoop> music;
  std::unique_ptr<Mixer> mixer;
  SDL_AudioDeviceID device = 0;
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
  if (p.device) {
    SDL_CloseAudioDevice(p.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::unique_ptr<Audio> Audio::open(std::string& notice) {
  std::unique_ptr<Audio> a(new Audio());
  Parts& p = *a->parts_;
  notice.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    notice = std::string("no sound (") + SDL_GetError() + "); playing on silently";
    return a;
  }
  // The sounds and the mixer are made before the device opens, so the callback never sees a
  // half-built one. SDL converts to the device's own rate and format if they differ.
  p.bank = makeSounds(kRate, false);
  p.mixer = std::make_unique<Mixer>(p.bank);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = feed;
  want.userdata = p.mixer.get();
  p.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!p.device) {
    notice = std::string("no sound (") + SDL_GetError() + "); playing on silently";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Nothing will play them: their memory goes back now.
    p.mixer.reset();
    p.bank = {};
    return a;
  }
  try {
#if defined(__EMSCRIPTEN__)
    // A page has no threads (starting one there brings the page down rather than throwing):
    // the loops are made at the first update instead.
    p.making = std::async(std::launch::deferred, [] { return makeMusic(kRate); });
#else
    p.making = std::async(std::launch::async, [] { return makeMusic(kRate); });
#endif
  } catch (const std::system_error&) {
    // No threads (a browser build without them): made here, a moment longer at start-up.
    p.music = makeMusic(kRate);
    p.mixer->setLoops(&p.music);
  }
  return a;
}

bool Audio::working() const { return parts_->device != 0; }

void Audio::update(eng::Engine& engine, bool paused) {
  Parts& p = *parts_;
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
  // Ready, or deferred (a page's loops, made now).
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
