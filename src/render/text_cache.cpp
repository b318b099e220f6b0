#include "render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "render/gl.h"

namespace render {

namespace {

// Always returns at least one line, so callers can use size() - 1 safely. Empty lines are kept:
// "a\n\nb" gives "a", "" and "b", and the blank one still takes up height.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Rows are worked on in blocks of this many pixels, a width the compiler turns into vector
// instructions.
constexpr size_t kBlock = 16;

// out = max(out, in), pixel by pixel, over n pixels (a multiple of kBlock).
void maxInto(uint8_t* __restrict out, const uint8_t* __restrict in, size_t n) {
  for (size_t x = 0; x < n; x += kBlock)
    for (size_t k = 0; k < kBlock; ++k) out[x + k] = std::max(out[x + k], in[x + k]);
}

}  // namespace

std::vector<uint8_t> growCoverage(const std::vector<uint8_t>& coverage, int width, int height,
                                  int radius) {
  const int o = std::max(0, radius);
  const size_t W = static_cast<size_t>(width), H = static_cast<size_t>(height);
  const size_t rowW = (W + kBlock - 1) / kBlock * kBlock;
  // A copy with `o` clear pixels on every side (more on the right, up to a whole block), so that
  // no offset leaves it.
  const size_t PW = rowW + 2 * static_cast<size_t>(o), PH = H + 2 * static_cast<size_t>(o);
  std::vector<uint8_t> padded(PW * PH, 0);
  for (size_t y = 0; y < H; ++y)
    std::copy_n(coverage.data() + y * W, W, padded.data() + (y + o) * PW + o);
  // The disc's weights: 1 inside, falling to 0 over its rim's pixel. Inside, each row of
  // offsets is a span [-r, r]; the rim's offsets come in few weights, each the same for up to
  // eight offsets, so the largest coverage under a weight is found before its one product.
  struct Offset {
    int dx, dy;
  };
  std::vector<std::pair<float, std::vector<Offset>>> rim;
  std::vector<int> inner(static_cast<size_t>(2 * o + 1), -1);
  for (int dy = -o; dy <= o; ++dy)
    for (int dx = -o; dx <= o; ++dx) {
      const float w = std::clamp(
          static_cast<float>(o) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f,
          1.0f);
      int& r = inner[static_cast<size_t>(dy + o)];
      if (w >= 1.0f) {
        r = std::max(r, std::abs(dx));
      } else if (w > 0) {
        auto same =
            std::find_if(rim.begin(), rim.end(), [w](const auto& g) { return g.first == w; });
        if (same == rim.end()) same = rim.insert(rim.end(), {w, {}});
        same->second.push_back({dx, dy});
      }
    }
  // spans[r]: for each padded row and each output column, the largest coverage within r pixels
  // along the row, each width made from the one before.
  const int widest = *std::max_element(inner.begin(), inner.end());
  std::vector<std::vector<uint8_t>> spans(static_cast<size_t>(widest + 1));
  for (int r = 0; r <= widest; ++r) {
    std::vector<uint8_t>& span = spans[static_cast<size_t>(r)];
    span.resize(PH * rowW);
    for (size_t y = 0; y < PH; ++y) {
      const uint8_t* row = padded.data() + y * PW + o;
      uint8_t* out = span.data() + y * rowW;
      if (r == 0) {
        std::copy_n(row, rowW, out);
        continue;
      }
      std::copy_n(spans[static_cast<size_t>(r - 1)].data() + y * rowW, rowW, out);
      maxInto(out, row - r, rowW);
      maxInto(out, row + r, rowW);
    }
  }
  // The largest of the inside's coverage and of the rim's weighted coverage, a row at a time.
  // Rounding keeps order, so rounding the rim's largest product is rounding the largest.
  std::vector<uint8_t> grown(W * H, 0);
  std::vector<uint8_t> inside(rowW), under(rowW);
  std::vector<float> edge(rowW);
  for (size_t y = 0; y < H; ++y) {
    std::fill(inside.begin(), inside.end(), uint8_t{0});
    std::fill(edge.begin(), edge.end(), 0.0f);
    for (int dy = -o; dy <= o; ++dy) {
      const int r = inner[static_cast<size_t>(dy + o)];
      if (r >= 0)
        maxInto(inside.data(), spans[static_cast<size_t>(r)].data() + (y + o + dy) * rowW, rowW);
    }
    for (const auto& [weight, offsets] : rim) {
      std::fill(under.begin(), under.end(), uint8_t{0});
      for (const Offset& d : offsets)
        maxInto(under.data(), padded.data() + (y + o + d.dy) * PW + o + d.dx, rowW);
      float* __restrict e = edge.data();
      const uint8_t* __restrict u = under.data();
      for (size_t x = 0; x < rowW; x += kBlock)
        for (size_t k = 0; k < kBlock; ++k) e[x + k] = std::max(e[x + k], u[x + k] * weight);
    }
    uint8_t* out = grown.data() + y * W;
    const uint8_t* own = coverage.data() + y * W;
    for (size_t x = 0; x < W; ++x)
      out[x] = std::max({own[x], inside[x], static_cast<uint8_t>(std::lround(edge[x]))});
  }
  return grown;
}

size_t TextCache::KeyHash::operator()(const Key& k) const {
  return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.size) * 2654435761u) ^
         (k.bold ? 0x9e3779b9u : 0u) ^ (static_cast<size_t>(k.outline) * 40503u << 7);
}

std::unique_ptr<TextCache> TextCache::open(const FontPaths& paths, std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("the font library could not start: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<TextCache> c(new TextCache());
  for (auto [path, slot] :
       {std::pair{&paths.regular, &c->regular_}, std::pair{&paths.bold, &c->bold_}}) {
    *slot = TTF_OpenFont(path->c_str(), 32);
    // Returning here destroys the half-built cache, and its destructor closes whichever font did
    // open.
    if (!*slot) {
      error = "the UI font " + *path + " is missing (install fonts-dejavu-core)";
      return nullptr;
    }
  }
  // Must match the size passed to TTF_OpenFont above, or font() would skip a resize that is
  // needed.
  c->regularSize_ = c->boldSize_ = 32;
  return c;
}

TextCache::~TextCache() {
  // release() reads the outline through the slot's list iterator, so lru_ must still be intact
  // here.
  for (auto& [key, slot] : entries_) release(slot);
  if (regular_) TTF_CloseFont(static_cast<TTF_Font*>(regular_));
  if (bold_) TTF_CloseFont(static_cast<TTF_Font*>(bold_));
  TTF_Quit();
}

// One font object per weight serves every size, so the result is only good until the next call for
// the same weight with another size.
void* TextCache::font(int pixelSize, bool bold) {
  auto* f = static_cast<TTF_Font*>(bold ? bold_ : regular_);
  int& current = bold ? boldSize_ : regularSize_;
  if (current != pixelSize) {
    TTF_SetFontSize(f, pixelSize);
    current = pixelSize;
  }
  return f;
}

void TextCache::measure(const std::string& text, int pixelSize, bool bold, int& width,
                        int& height) {
  const Entry& e = find(text, pixelSize, bold).entry;
  width = e.width;
  height = e.height;
}

const TextCache::Entry& TextCache::get(const std::string& text, int pixelSize, bool bold,
                                       int outline) {
  Slot& slot = find(text, pixelSize, bold, std::max(0, outline));
  // A zero width marks text with nothing to draw, so it is not rasterised again on each call.
  if (!slot.entry.texture && slot.entry.width > 0) render(*slot.lru, slot.entry);
  return slot.entry;
}

TextCache::Slot& TextCache::find(const std::string& text, int pixelSize, bool bold, int outline) {
  pixelSize = std::max(1, pixelSize);
  Key key{text, pixelSize, bold, outline};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Splicing moves the node without invalidating iterators, so the slot's lru stays correct.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second;
  }
  auto* f = static_cast<TTF_Font*>(font(pixelSize, bold));
  auto lines = splitLines(text);
  Entry e;
  for (const auto& line : lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) e.width = std::max(e.width, w);
  }
  // The last line counts its full height, the others their line skip: three lines with skip 20 and
  // height 19 take 59 pixels.
  e.height = TTF_FontLineSkip(f) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
  if (e.width > 0) e.width += 2 * outline, e.height += 2 * outline;
  // The list gets its copy before the key is moved into the map; the other way round it would
  // store a moved-from key.
  lru_.push_front(key);
  Slot& slot = entries_[std::move(key)];
  slot.entry = e;
  slot.lru = lru_.begin();
  return slot;
}

void TextCache::render(const Key& key, Entry& e) {
  auto* f = static_cast<TTF_Font*>(font(key.size, key.bold));
  auto lines = splitLines(key.text);
  int lineSkip = TTF_FontLineSkip(f);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const auto& line : lines) {
    SDL_Surface* s =
        line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), {255, 255, 255, 255});
    SDL_Surface* converted = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    rendered.push_back(converted);
    if (converted) width = std::max(width, converted->w);
  }
  int height = lineSkip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
  if (width > 0 && height > 0) {
    // Only the coverage is kept; the colour comes from the text when it is drawn.
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      SDL_LockSurface(s);
      int top = static_cast<int>(i) * lineSkip;
      for (int y = 0; y < s->h && top + y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        uint8_t* dst = alpha.data() + static_cast<size_t>(top + y) * static_cast<size_t>(width);
        for (int x = 0; x < s->w; ++x) dst[x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(s);
    }
    const int o = key.outline;
    std::vector<uint8_t> pixels;
    int channels = 1;
    if (o > 0) {
      // The glyphs in the first channel, padded; in the second the largest coverage within the
      // outline's radius (a disc, its rim softened by a pixel).
      const int W = width + 2 * o, H = height + 2 * o;
      std::vector<uint8_t> glyph(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
      for (int y = 0; y < height; ++y)
        std::copy_n(alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width,
                    glyph.data() + static_cast<size_t>(y + o) * static_cast<size_t>(W) + o);
      const std::vector<uint8_t> grown = growCoverage(glyph, W, H, o);
      pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H) * 2, 0);
      for (size_t i = 0; i < glyph.size(); ++i) {
        pixels[2 * i] = glyph[i];
        pixels[2 * i + 1] = grown[i];
      }
      width = W;
      height = H;
      channels = 2;
    } else {
      pixels = std::move(alpha);
    }
    e.inkX0 = width, e.inkY0 = height, e.inkX1 = e.inkY1 = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                       static_cast<size_t>(channels) +
                   static_cast<size_t>(channels - 1)]) {
          e.inkX0 = std::min(e.inkX0, x), e.inkX1 = std::max(e.inkX1, x + 1);
          e.inkY0 = std::min(e.inkY0, y), e.inkY1 = std::max(e.inkY1, y + 1);
        }
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (channels == 2)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, width, height, 0, GL_RG, GL_UNSIGNED_BYTE,
                   pixels.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                   pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bytes_ += pixels.size();
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  // The picture decides: the measured size and the rendered one differ by a pixel at times.
  e.width = width;
  e.height = height;
}

void TextCache::release(Slot& slot) {
  if (slot.entry.texture) {
    glDeleteTextures(1, &slot.entry.texture);
    size_t channels = slot.lru->outline > 0 ? 2 : 1;
    bytes_ -=
        static_cast<size_t>(slot.entry.width) * static_cast<size_t>(slot.entry.height) * channels;
    slot.entry.texture = 0;
  }
}

void TextCache::endFrame() {
  // Runs until both limits hold, so even an entry used this frame can go; entries without a
  // texture still count toward maxEntries.
  while (!lru_.empty() && (entries_.size() > maxEntries || bytes_ > maxBytes)) {
    auto it = entries_.find(lru_.back());
    if (it != entries_.end()) {
      // The texture goes first, while the key's node still exists; the node is popped last because
      // release() reads it.
      release(it->second);
      entries_.erase(it);
    }
    lru_.pop_back();
  }
}

}  // namespace render
