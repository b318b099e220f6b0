// The game's own font, opened as the front end opens it, with a measure of texts through it: for
// tests that lay the interface out as it is drawn. A machine without the font skips them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/text_cache.h"
#include "render/ui_list.h"

namespace testing_support {

struct RealFont {
  RealFont() {
    cache = render::TextCache::open(render::FontPaths{}, error);
    render::TextCache* c = cache.get();
    measure = [c](const std::string& s, int px, bool bold, int& w, int& h) {
      c->measure(s, px, bold, w, h);
    };
  }
  std::unique_ptr<render::TextCache> cache;
  std::string error;
  render::MeasureText measure;
};

}  // namespace testing_support

// In a test or a fixture's SetUp: skips where the font cannot be opened.
#define SKIP_WITHOUT(font) \
  if (!(font).cache) GTEST_SKIP() << (font).error
