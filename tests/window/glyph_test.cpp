// The page's UI font holds only the glyphs the game can draw (cmake/fonts.cmake): every line of
// every literal in the sources, and every text the screens hold as a level is played and the
// weapon room visited, has each of its glyphs in the cut-down font; and the page's renderer
// (FreeType, glyph by glyph, kerned pair by pair) draws each source line exactly as from the
// whole font: every glyph the same pixels and advance, every pair the same kerning. (The
// desktop's renderer shapes whole lines and never reads the cut-down font.)
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

#ifdef RELIC_FONT_SUBSETS
constexpr const char* kSubsets = RELIC_FONT_SUBSETS;
#else
constexpr const char* kSubsets = nullptr;
#endif
constexpr const char* kFull = "/usr/share/fonts/truetype/dejavu/";

std::vector<char32_t> codepoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kSubsets) GTEST_SKIP() << "no pyftsubset when this build was configured";
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      TTF_Font* cut = TTF_OpenFont((std::string(kSubsets) + "/" + face).c_str(), 24);
      TTF_Font* full = TTF_OpenFont((std::string(kFull) + face).c_str(), 24);
      ASSERT_TRUE(cut && full) << face << ": " << TTF_GetError();
      fonts.push_back({face, cut, full});
    }
  }
  void TearDown() override {
    for (Face& f : fonts) TTF_CloseFont(f.cut), TTF_CloseFont(f.full);
    if (TTF_WasInit()) TTF_Quit();
  }

  // Every character of the line is in each cut-down face.
  void expectGlyphs(const std::string& line, const std::string& where) {
    for (const Face& f : fonts)
      for (char32_t cp : codepoints(line))
        EXPECT_TRUE(cp < 0x20 || TTF_GlyphIsProvided32(f.cut, cp))
            << f.name << " has no glyph U+" << std::hex << static_cast<unsigned>(cp) << " of \""
            << line << "\" (" << where << ")";
  }

  struct Face {
    const char* name;
    TTF_Font* cut;
    TTF_Font* full;
  };
  std::vector<Face> fonts;
};

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                    static_cast<char*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4))
      return false;
  return true;
}

TEST_F(Glyphs, EverySourceLineDrawsAsFromTheWholeFont) {
  std::ifstream in(std::string(kSubsets) + "/drawn-strings.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 100u);
  // The characters that texts are put together from at run time are among them.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "0123456789+-\u2212\u00b7%"), lines.end());
  std::set<char32_t> glyphs;
  std::set<std::pair<char32_t, char32_t>> pairs;
  for (const std::string& line : lines) {
    expectGlyphs(line, "a source literal");
    char32_t prev = 0;
    for (char32_t cp : codepoints(line)) {
      glyphs.insert(cp);
      if (prev) pairs.insert({prev, cp});
      prev = cp;
    }
  }
  for (const Face& f : fonts) {
    for (char32_t cp : glyphs) {
      SDL_Surface* cut = TTF_RenderGlyph32_Blended(f.cut, cp, {255, 255, 255, 255});
      SDL_Surface* full = TTF_RenderGlyph32_Blended(f.full, cp, {255, 255, 255, 255});
      int m[2][5];
      TTF_GlyphMetrics32(f.cut, cp, &m[0][0], &m[0][1], &m[0][2], &m[0][3], &m[0][4]);
      TTF_GlyphMetrics32(f.full, cp, &m[1][0], &m[1][1], &m[1][2], &m[1][3], &m[1][4]);
      EXPECT_TRUE(samePixels(cut, full) && std::memcmp(m[0], m[1], sizeof m[0]) == 0)
          << f.name << " draws U+" << std::hex << static_cast<unsigned>(cp) << " otherwise";
      SDL_FreeSurface(cut);
      SDL_FreeSurface(full);
    }
    for (auto [a, b] : pairs)
      EXPECT_EQ(TTF_GetFontKerningSizeGlyphs32(f.cut, a, b),
                TTF_GetFontKerningSizeGlyphs32(f.full, a, b))
          << f.name << " kerns U+" << std::hex << static_cast<unsigned>(a) << " U+"
          << static_cast<unsigned>(b) << " otherwise";
  }
  EXPECT_GT(pairs.size(), 500u);
}

TEST_F(Glyphs, EveryTextOfThePlayedScreensIsInTheFont) {
  testing_support::GameFixture f;
  f.boot();
  std::set<std::string> seen;
  // Every text of the scene, shown or not (a panel's texts are set before it shows).
  auto collect = [&](eng::Scene& scene) {
    std::function<void(eng::SceneObject&)> walk = [&](eng::SceneObject& o) {
      if (const eng::Text* t = o.get<eng::Text>()) seen.insert(t->text);
      for (eng::Transform* c : o.transform().children()) walk(c->object());
    };
    for (eng::SceneObject* root : scene.roots()) walk(*root);
  };
  collect(f.scene());
  ASSERT_TRUE(
      f.run("click StartButton\nwait-for stopped 10\nwait-for attack-bar 5\ntap perfect\n"
            "wait-for active WinPanel 8\nwait 2"));
  collect(f.scene());
  ASSERT_TRUE(f.run("click WeaponRoomButton\nwait-for scene \"Weapon Room\" 5\nwait 1"));
  collect(f.scene());
  ASSERT_TRUE(f.run("click Special_Btn\nwait 0.5"));
  collect(f.scene());
  EXPECT_GT(seen.size(), 30u);
  for (const std::string& text : seen) expectGlyphs(text, "a screen's text");
}

}  // namespace
