#include "render/page.h"

#include "platform/core/cue.h"
#include "platform/core/input.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace render::page {

#if defined(__EMSCRIPTEN__)

// The page hands its side in as the module's `page` (web/page.js). The names are quoted so that a
// minifier of the glue leaves them as the page spells them.
bool inPage() { return true; }
void persist() { EM_ASM(Module['page']['persist']()); }
void journal(const std::string& rows) {
  EM_ASM(Module['page']['journal'](UTF8ToString($0)), rows.c_str());
}
void frameDrawn() {
  static bool first = true;
  if (!first) return;
  first = false;
  EM_ASM(Module['page']['firstFrame']());
}

void levelPlaying(bool playing) { EM_ASM(Module['page']['levelPlaying'](!!$0), playing ? 1 : 0); }

namespace {

// Milliseconds on, off, on... Short enough to end before the next moment of a duel: a perfect
// hit's contact follows its judgement by a third of a second at the least.
struct Pattern {
  int ms[5];
  int count;
};

const Pattern* patternFor(eng::Cue cue) {
  static const Pattern kHit{{40}, 1};
  static const Pattern kPerfect{{30, 50, 30, 50, 70}, 5};
  static const Pattern kClash{{15, 30, 15}, 3};
  static const Pattern kLose{{150, 80, 250}, 3};
  switch (cue) {
    case eng::Cue::Hit:
      return &kHit;
    case eng::Cue::Perfect:
      return &kPerfect;
    case eng::Cue::Clash:
      return &kClash;
    case eng::Cue::Lose:
      return &kLose;
    default:
      return nullptr;
  }
}

}  // namespace

void feelCues(eng::CueHub& cues) {
  cues.setCanVibrate(EM_ASM_INT(return Module['page']['canVibrate']() ? 1 : 0) != 0);
  cues.subscribe([&cues](const eng::CueEvent& e) {
    const Pattern* p = patternFor(e.cue);
    if (!p || cues.vibrationOff() || !cues.canVibrate()) return;
    EM_ASM(Module['page']['vibrate']([ $0, $1, $2, $3, $4 ].slice(0, $5)), p->ms[0], p->ms[1],
           p->ms[2], p->ms[3], p->ms[4], p->count);
  });
}

void readPreferences(eng::Screen& screen) {
  screen.prefersReducedMotion =
      EM_ASM_INT(return Module['page']['prefersReducedMotion']() ? 1 : 0) != 0;
}

#else

bool inPage() { return false; }
void persist() {}
void journal(const std::string&) {}
void frameDrawn() {}
void levelPlaying(bool) {}
void feelCues(eng::CueHub&) {}
void readPreferences(eng::Screen&) {}

#endif

}  // namespace render::page
