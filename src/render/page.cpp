#include "render/page.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace render::page {

#if defined(__EMSCRIPTEN__)

// The page defines `relicPage` before the program starts (web/index.html).
bool inPage() { return true; }
void persist() { EM_ASM(relicPage.persist()); }
void frameDrawn() {
  static bool first = true;
  if (!first) return;
  first = false;
  EM_ASM(relicPage.firstFrame());
}

#else

bool inPage() { return false; }
void persist() {}
void frameDrawn() {}

#endif

}  // namespace render::page
