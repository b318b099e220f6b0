#include "render/ui_renderer.h"

#include <cstddef>

#include "render/gl.h"

namespace render {

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aAccent;
layout(location = 5) in vec3 aParams;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
out vec4 vAccent;
flat out vec3 vParams;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vAccent = aAccent;
  vParams = aParams;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sprite shapes as distance fields, measured in pixels so every edge gets one pixel of
// smoothing at any size. The software renderer runs every branch of a shader for every pixel,
// so the shapes come in four variants of this source, from plain rectangles and text to the
// weapon icons, and each item is drawn with the cheapest that has its shape.
const char* kUiFragment = R"(
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
in vec4 vAccent;
flat in vec3 vParams;
uniform sampler2D uTex;
out vec4 fragColor;

float cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }
float sdBox(vec2 p, vec2 b) {
  vec2 q = abs(p) - b;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}
float sdRound(vec2 p, vec2 b, float r) { return sdBox(p, b - vec2(r)) - r; }
float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a;
  vec2 ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float sdRhombus(vec2 p, vec2 b) {
  p = abs(p);
  vec2 q = b - 2.0 * p;
  float h = clamp((q.x * b.x - q.y * b.y) / dot(b, b), -1.0, 1.0);
  float d = length(p - 0.5 * b * vec2(1.0 - h, 1.0 + h));
  return d * sign(p.x * b.y + p.y * b.x - b.x * b.y);
}
float sdStar5(vec2 p, float r, float rf) {
  vec2 k1 = vec2(0.809016994, -0.587785252);
  vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// A weapon laid diagonally, grip at the bottom left; q runs along it (x) and across (y).
float weapon(vec2 p, int family, float number) {
  vec2 q = vec2(p.x + p.y, p.y - p.x) * 0.70710678;
  // Later weapons of a family are bigger, and odd and even ones differ in their details.
  float g = 1.0 + 0.03 * number;
  bool odd = mod(number, 2.0) > 0.5;
  float d;
  if (family == 0) {
    d = sdBox(q - vec2(0.08, 0.0), vec2(0.5, 0.075 * g));
    d = min(d, sdRhombus(q - vec2(0.58, 0.0), vec2(0.3 * g, 0.075 * g)));
    d = min(d, sdBox(q - vec2(-0.46, 0.0), vec2(0.05, (odd ? 0.28 : 0.2) * g)));
    d = min(d, sdBox(q - vec2(-0.68, 0.0), vec2(0.18, 0.05)));
    d = min(d, length(q - vec2(-0.9, 0.0)) - 0.08);
  } else if (family == 1) {
    d = sdBox(q - vec2(-0.15, 0.0), vec2(0.72, 0.055));
    d = min(d, sdRound(q - vec2(0.58, 0.0), vec2(0.2 * g, 0.34 * g), odd ? 0.03 : 0.12));
  } else if (family == 2) {
    d = sdBox(q - vec2(-0.1, 0.0), vec2(0.8, 0.05));
    float side = odd ? q.y : abs(q.y);
    vec2 b = vec2(q.x, side);
    float blade = max(length(b - vec2(0.42, 0.02)) - 0.42 * g, 0.04 - b.y);
    blade = max(blade, abs(b.x - 0.42) - 0.26 * g);
    d = min(d, blade);
  } else if (family == 3) {
    d = sdBox(q - vec2(-0.2, 0.0), vec2(0.75, 0.04));
    d = min(d, sdRhombus(q - vec2(0.7, 0.0), vec2(0.28, 0.12 * g)));
    d = min(d, length(q - vec2(0.4, 0.0)) - 0.075);
  } else {
    d = sdBox(q - vec2(-0.22, 0.0), vec2(0.68, 0.05));
    float orb = length(q - vec2(0.66, 0.0)) - 0.22 * g;
    if (!odd) orb = abs(orb + 0.08) - 0.07;
    d = min(d, orb);
  }
  return d;
}

void main() {
  int shape = int(vParams.x + 0.5);
  float unit = vParams.z;
  vec2 p = vLocal;
  vec2 h = vHalf;
  float R = min(h.x, h.y);
  vec3 c = vColor.rgb;
  float a = 1.0;
#if defined(FLAT)
  if (shape == 9) a = texture(uTex, vLocal).r;
#elif defined(ROUND)
  if (shape == 1) {
    float r = min(R * 0.5, 20.0 * unit);
    a = cover(sdRound(p, h, r));
    // A soft vertical shade and a darker lip along the bottom give buttons some body.
    c *= 1.0 + 0.1 * (p.y / h.y);
    c *= mix(0.78, 1.0, smoothstep(-h.y, -h.y + 6.0 * unit, p.y));
  } else if (shape == 2) {
    // An ellipse filling the rectangle, so a circle scaled unevenly shows both sizes.
    float k0 = length(p / h);
    float k1 = length(p / (h * h));
    a = cover(k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -R);
  } else if (shape == 3) {
    a = cover(abs(length(p) - R * 0.86) - R * 0.14);
  } else {
    a = cover(sdRound(p, h, R));
  }
#elif defined(DECOR)
  if (shape == 4) {
    vec2 q = p / R;
    float d = min(sdSegment(q, vec2(-0.55, 0.02), vec2(-0.15, -0.4)),
                  sdSegment(q, vec2(-0.15, -0.4), vec2(0.62, 0.48))) - 0.14;
    a = cover(d * R);
  } else if (shape == 5) {
    float r = length(p);
    a = cover(r - R);
    c = mix(vAccent.rgb, vColor.rgb, cover(r - R * 0.8));
    float star = sdStar5(p / R, 0.48, 0.45) * R;
    c = mix(c, vAccent.rgb, cover(star) * 0.85);
    c += 0.22 * (1.0 - smoothstep(0.0, R * 0.7, length(p - vec2(-0.35, 0.4) * R)));
  } else {
    float d = sdStar5(p / R, 0.95, 0.45) * R;
    a = cover(d);
    c *= 1.0 + 0.18 * (p.y / R);
  }
#else
  int family = int(vParams.y + 0.5) / 100;
  float number = vParams.y - float(family * 100);
  float d = weapon(p / R, family, number) * R;
  float outline = max(1.5, 0.07 * R);
  a = cover(d - outline);
  c = mix(vAccent.rgb, vColor.rgb, cover(d));
#endif
  fragColor = vec4(c, vColor.a * a);
}
)";

}  // namespace

int UiRenderer::variantOf(UiShape shape) {
  switch (shape) {
    case UiShape::Rect:
    case UiShape::Text:
      return 0;
    case UiShape::RoundedRect:
    case UiShape::Circle:
    case UiShape::Ring:
    case UiShape::Bar:
      return 1;
    case UiShape::Check:
    case UiShape::Coin:
    case UiShape::Star:
      return 2;
    case UiShape::Icon:
      return 3;
  }
  return 0;
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

bool UiRenderer::init(std::string& error) {
  const char* defines[kVariants] = {"#define FLAT\n", "#define ROUND\n", "#define DECOR\n",
                                    "#define ICON\n"};
  for (int v = 0; v < kVariants; ++v) {
    if (!programs_[v].build("ui", kUiVertex, kUiFragment, error, defines[v])) return false;
    screenU_[v] = programs_[v].uniform("uScreen");
    texU_[v] = programs_[v].uniform("uTex");
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  auto attr = [&](GLuint loc, int n, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attr(0, 2, offsetof(Vertex, x));
  attr(1, 2, offsetof(Vertex, lx));
  attr(2, 2, offsetof(Vertex, hx));
  attr(3, 4, offsetof(Vertex, r));
  attr(4, 4, offsetof(Vertex, ar));
  attr(5, 3, offsetof(Vertex, shape));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::draw(const UiList& list, TextCache& text, const Viewport& viewport) {
  if (list.items.empty()) return;
  // Runs of items that can share one draw call: the same shader variant, and the same
  // texture (shapes need none, so they join whichever text run they sit in).
  struct Run {
    int variant;
    unsigned texture;
    int first, count;
  };
  std::vector<Run> runs;
  vertices_.clear();
  vertices_.reserve(list.items.size() * 6);
  for (const UiItem& item : list.items) {
    unsigned texture = 0;
    if (item.shape == UiShape::Text) {
      const UiText& t = list.texts[static_cast<size_t>(item.text)];
      texture = text.get(t.text, t.pixelSize, t.bold).texture;
      if (!texture) continue;
    }
    int variant = variantOf(item.shape);
    if (runs.empty() || runs.back().variant != variant ||
        (texture && runs.back().texture && runs.back().texture != texture))
      runs.push_back({variant, texture, static_cast<int>(vertices_.size()), 0});
    if (texture) runs.back().texture = texture;
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) {
      Vertex v;
      v.x = item.corner[k].x, v.y = item.corner[k].y;
      v.lx = item.local[k].x, v.ly = item.local[k].y;
      v.hx = item.half.x, v.hy = item.half.y;
      v.r = item.color.r, v.g = item.color.g, v.b = item.color.b, v.a = item.color.a;
      v.ar = item.accent.r, v.ag = item.accent.g, v.ab = item.accent.b, v.aa = item.accent.a;
      v.shape = static_cast<float>(item.shape);
      v.variant = static_cast<float>(item.variant);
      v.unit = item.unit;
      vertices_.push_back(v);
    }
    runs.back().count += 6;
  }
  if (vertices_.empty()) return;

  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int v = 0; v < kVariants; ++v) {
    programs_[v].use();
    glUniform2f(screenU_[v], static_cast<float>(viewport.width),
                static_cast<float>(viewport.height));
    glUniform1i(texU_[v], 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > capacity_) capacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  int current = -1;
  for (const Run& r : runs) {
    if (r.variant != current) programs_[r.variant].use();
    current = r.variant;
    if (r.texture) glBindTexture(GL_TEXTURE_2D, r.texture);
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace render
