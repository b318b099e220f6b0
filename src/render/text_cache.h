#pragma once
// Text rendered with the UI font into single-channel textures (the colour is applied when
// drawn), cached by (string, pixel size, bold, outline). An outlined text is a two-channel
// texture padded by the outline on every side: the glyphs' coverage and, in the second
// channel, that coverage grown by the outline, so an outline costs one quad and no more. Entries
// unused for a while are evicted once the cache is over its budget, so a counting number costs one
// small texture a value and no more.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace render {

// The coverage of glyphs grown by an outline `radius` pixels wide: each pixel of a width x height
// map the largest coverage within the radius, weighted by a disc whose rim is softened over a
// pixel, rounded to a byte (never below the pixel's own).
std::vector<uint8_t> growCoverage(const std::vector<uint8_t>& coverage, int width, int height,
                                  int radius);

struct FontPaths {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class TextCache {
 public:
  struct Entry {
    int width = 0, height = 0;  // pixels of the rendered text (all lines), outline included
    unsigned texture = 0;       // 0 for text that draws nothing
    // The texels with any coverage, [inkX0, inkX1) x [inkY0, inkY1), rows top down (the
    // texture's size once rendered, empty when nothing is inked): outside them the text's
    // quad blends nothing.
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
  };

  // Opens both fonts; null with a one-line reason when one is missing.
  static std::unique_ptr<TextCache> open(const FontPaths& paths, std::string& error);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The size text takes at that pixel size (remembered, so asking each frame is cheap).
  void measure(const std::string& text, int pixelSize, bool bold, int& width, int& height);
  // The rendered text; the reference stays valid until the next call.
  const Entry& get(const std::string& text, int pixelSize, bool bold, int outline = 0);
  // Evicts the least recently used entries beyond the budget.
  void endFrame();

  size_t size() const { return entries_.size(); }
  size_t textureBytes() const { return bytes_; }
  // Budget: entries and texture bytes kept between frames.
  size_t maxEntries = 400;
  size_t maxBytes = 24u << 20;

 private:
  TextCache() = default;
  struct Key {
    std::string text;
    int size;
    bool bold;
    int outline = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Slot {
    Entry entry;
    std::list<Key>::iterator lru;
  };
  void* font(int pixelSize, bool bold);  // TTF_Font, resized to pixelSize
  // The entry of a key, measured (its texture is made by get()).
  Slot& find(const std::string& text, int pixelSize, bool bold, int outline = 0);
  void render(const Key& key, Entry& entry);
  void release(Slot& slot);

  void* regular_ = nullptr;
  void* bold_ = nullptr;
  int regularSize_ = 0, boldSize_ = 0;
  std::unordered_map<Key, Slot, KeyHash> entries_;
  std::list<Key> lru_;  // most recently used first
  size_t bytes_ = 0;
};

}  // namespace render
