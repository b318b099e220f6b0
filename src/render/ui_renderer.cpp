#include "render/ui_renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "render/gl.h"

namespace render {

namespace {

// Places a quad given in pixels: at a uScreen width of 1080, x = 540 becomes 540 / 1080 * 2 - 1 =
// 0, the middle of the viewport. The attribute locations must match the attr calls in init. Values
// that are equal on all corners of a quad pass as flat; the local position has to be interpolated,
// as the distance fields and texture lookups depend on it.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aAccent;
layout(location = 5) in vec3 aParams;
layout(location = 6) in vec4 aTint;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
out vec4 vAccent;
flat out vec3 vParams;
flat out vec4 vTint;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vAccent = aAccent;
  vParams = aParams;
  vTint = aTint;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sprite shapes as distance fields, measured in pixels so every edge gets one pixel of
// smoothing at any size. The software renderer runs every branch of a shader for every pixel,
// so each shape has its own program built from this source (SHAPE is its number): a plain
// rectangle costs a colour, a text one lookup, and no pixel pays for a shape it does not show.
const char* kUiFragment = R"(
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
in vec4 vAccent;
flat in vec3 vParams;
flat in vec4 vTint;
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

float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdQuad(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
  return min(sdTriangle(p, a, b, c), sdTriangle(p, a, c, d));
}
// A bar along x from x0 to x1 (a grip, a haft).
float bar(vec2 q, float x0, float x1, float w) {
  return sdBox(q - vec2((x0 + x1) * 0.5, 0.0), vec2((x1 - x0) * 0.5, w));
}
// A blade along x from x0 to a point at x1: half width w0 at the base and w1 before the point,
// a bulge in the middle (leaf shapes), the centre line bent by k and waved, teeth on one edge.
// Close enough to a distance for one pixel of smoothing.
float blade(vec2 q, float x0, float x1, float w0, float w1, float bulge, float k, float wave,
            float teeth) {
  float t = clamp((q.x - x0) / (x1 - x0), 0.0, 1.0);
  float yc = k * t * t + wave * sin(t * 19.0);
  float w = mix(w0, w1, t) + bulge * sin(3.14159 * t);
  w *= min(1.0, (1.0 - t) / 0.22);
  float y = q.y - yc;
  if (teeth > 0.0 && y > 0.0) w += teeth * (abs(fract(t * 6.0) - 0.5) - 0.25);
  return max(abs(y) - w, max(x0 - q.x, q.x - x1));
}

// The primitives an icon's description is drawn with that need more than one line.
float annulus(vec2 q, float x, float dx, float outer, float inner) {
  float r = length(vec2(q.x - x + dx, abs(q.y)));
  return max(r - outer, inner - r);
}
float star(vec2 q, vec2 c, float size, float r, float rf) {
  vec2 s = q - c;
  return sdStar5(vec2(s.y, -s.x) / size, r, rf) * size;
}
float spokes(vec2 q, vec2 c, float o, vec2 b) {
  vec2 m = q - c;
  vec2 f = abs(vec2(m.x + m.y, m.y - m.x) * 0.70710678);
  return sdBox(vec2(max(f.x, f.y), min(f.x, f.y)) - vec2(o, 0.0), b);
}
)";

// The main part of the fragment shader; the icons' own functions come between the two.
const char* kUiFragmentMain = R"(
void main() {
  vec2 p = vLocal;
  vec2 h = vHalf;
  float R = min(h.x, h.y);
  float unit = vParams.z;
  vec3 c = vColor.rgb;
  float a = 1.0;
#if SHAPE == 0
  // A plain rectangle: its colour and nothing else.
#elif SHAPE == 9
  a = texture(uTex, vLocal).r;
#elif SHAPE == 10
  // The glyphs over their outline: coverage in r, the outline's grown coverage in g.
  vec2 t = texture(uTex, vLocal).rg;
  float rim = max(t.g - t.r, 0.0) * vAccent.a;
  a = t.r + rim;
  c = a > 0.0 ? (vColor.rgb * t.r + vAccent.rgb * rim) / a : vColor.rgb;
#elif SHAPE == 1
  float r = min(R * 0.5, 20.0 * unit);
  a = cover(sdRound(p, h, r));
  // A soft vertical shade and a darker lip along the bottom give buttons some body.
  c *= 1.0 + 0.1 * (p.y / h.y);
  c *= mix(0.78, 1.0, smoothstep(-h.y, -h.y + 6.0 * unit, p.y));
#elif SHAPE == 2
  // An ellipse filling the rectangle, so a circle scaled unevenly shows both sizes.
  float k0 = length(p / h);
  float k1 = length(p / (h * h));
  a = cover(k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -R);
#elif SHAPE == 3
  a = cover(abs(length(p) - R * 0.86) - R * 0.14);
#elif SHAPE == 4
  vec2 q = p / R;
  float d = min(sdSegment(q, vec2(-0.55, 0.02), vec2(-0.15, -0.4)),
                sdSegment(q, vec2(-0.15, -0.4), vec2(0.62, 0.48))) - 0.14;
  a = cover(d * R);
#elif SHAPE == 5
  float r = length(p);
  a = cover(r - R);
  c = mix(vAccent.rgb, vColor.rgb, cover(r - R * 0.8));
  float star = sdStar5(p / R, 0.48, 0.45) * R;
  c = mix(c, vAccent.rgb, cover(star) * 0.85);
  c += 0.22 * (1.0 - smoothstep(0.0, R * 0.7, length(p - vec2(-0.35, 0.4) * R)));
#elif SHAPE == 6
  float d = sdStar5(p / R, 0.95, 0.45) * R;
  a = cover(d);
  c *= 1.0 + 0.18 * (p.y / R);
#elif SHAPE == 7
  a = cover(sdRound(p, h, R));
#elif defined(ICON_BAKE)
  // An icon's field once, into its own small texture: the coverage with the outline (r),
  // the body's coverage over the outline (g), head or grip (b) and the head's inner light (a).
  // Drawn from that texture, the icon costs a lookup a pixel instead of every icon's field.
  vec2 d = iconField(p / R, int(vParams.y + 0.5)) * R;
  float body = min(d.x, d.y);
  float outline = max(1.5, 0.07 * R);
  float head = d.x < d.y ? 1.0 : 0.0;
  fragColor = vec4(cover(body - outline), cover(body), head,
                   clamp(-d.x / (0.12 * R), 0.0, 1.0) * head);
  return;
#elif defined(ICON_TEX)
  vec4 t = texture(uTex, vLocal);
  // The head in the icon's colour, the grip in the icon's own, the head a little brighter
  // inside its edge; the outline in the accent.
  vec3 grip = iconGrip(int(vParams.y + 0.5));
  vec3 fill = mix(grip, vColor.rgb, t.b) * (1.0 + 0.18 * t.a);
  c = mix(vAccent.rgb, fill, t.g);
  a = t.r;
#endif
  // A dimming over the whole screen later in the list, folded into the colour this item leaves.
  fragColor = vec4(mix(clamp(c, 0.0, 1.0), vTint.rgb, vTint.a), vColor.a * a);
}
)";

// A number as GLSL reads it back to the very same float: the shortest digits that do, with a
// point (GLSL takes "1" for an integer).
std::string glslFloat(float v) {
  char buf[32];
#if defined(__EMSCRIPTEN__)
  // The browser build's library has no float to_chars: the fewest "%g" digits that read back as
  // this float (at most 9 do). As a double's shortest text it took up to 17 tries, each a slow
  // print and read, and thousands of numbers held the page's start.
  int n = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::string out(buf, static_cast<size_t>(n));
#else
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string out(buf, end);
#endif
  if (out.find_first_of(".en") == std::string::npos) out.append(".0");
  return out;
}

// GLSL source built piece by piece (appended: GCC 12 at -O3 takes literal + temporary for an
// overlap).
struct Glsl {
  std::string s;
  Glsl& operator<<(std::string_view t) {
    s.append(t);
    return *this;
  }
  Glsl& operator<<(float v) { return *this << glslFloat(v); }
  Glsl& operator<<(size_t v) { return *this << std::to_string(v); }
};

// The distance to one part, at q, in the icon's frame.
std::string partField(const eng::IconPart& part) {
  using K = eng::IconPart::Kind;
  const auto& p = part.p;
  Glsl g;
  auto vec = [&](int i) -> Glsl& { return g << "vec2(" << p[i] << ", " << p[i + 1] << ")"; };
  switch (part.kind) {
    case K::Bar:
      g << "bar(q, " << p[0] << ", " << p[1] << ", " << p[2] << ")";
      break;
    case K::Blade:
    case K::TurnedBlade: {
      int at = 0;
      if (part.kind == K::Blade) {
        g << "blade(q";
      } else {
        g << "blade(vec2(-q.y, q.x - " << p[0] << ")";
        at = 1;
      }
      for (int i = at; i < at + 8; ++i) g << ", " << p[i];
      g << ")";
      break;
    }
    case K::Box:
      g << "sdBox(q - ";
      vec(0) << ", ";
      vec(2) << ")";
      break;
    case K::RoundBox:
    case K::RoundFrame:
      g << (part.kind == K::RoundFrame ? "abs(sdRound(q - " : "sdRound(q - ");
      vec(0) << ", ";
      vec(2) << ", " << p[4] << ")";
      if (part.kind == K::RoundFrame) g << ") - " << p[5];
      break;
    case K::Rhombus:
      g << "sdRhombus(q - ";
      vec(0) << ", ";
      vec(2) << ")";
      break;
    case K::Triangle:
    case K::Quad:
      g << (part.kind == K::Triangle ? "sdTriangle(q" : "sdQuad(q");
      for (int i = 0; i < (part.kind == K::Triangle ? 6 : 8); i += 2) {
        g << ", ";
        vec(i);
      }
      g << ")";
      break;
    case K::Disc:
      g << "length(q - ";
      vec(0) << ") - " << p[2];
      break;
    case K::Ring:
      g << "abs(length(q - ";
      vec(0) << ") - " << p[2] << ") - " << p[3];
      break;
    case K::Annulus:
      g << "annulus(q, " << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << ")";
      break;
    case K::Star:
      g << "star(q, ";
      vec(0) << ", " << p[2] << ", " << p[3] << ", " << p[4] << ")";
      break;
    case K::Spokes:
      g << "spokes(q, ";
      vec(0) << ", " << p[2] << ", ";
      vec(3) << ")";
      break;
    case K::Above:
      g << p[0] << " - abs(q.y)";
      break;
    case K::Beyond:
      g << p[0] << " - q.y";
      break;
    case K::Slab:
      g << "abs(q.x - " << p[0] << ") - " << p[1];
      break;
    case K::Taper:
      g << "abs(q.x - " << p[0] << ") - " << p[1] << " - " << p[2] << " * abs(q.y)";
      break;
    case K::Before:
      g << "q.x - " << p[0] << " - " << p[1];
      break;
  }
  return g.s;
}

// Each icon's field as a function of its own (the head's distance in x, the grip's in y),
// iconField choosing one by its number, and iconGrip the grip's colour.
std::string iconSource(std::span<const eng::IconShape> icons) {
  Glsl g;
  g << "#ifdef ICON_BAKE\n";
  for (size_t i = 0; i < icons.size(); ++i) {
    const eng::IconShape& icon = icons[i];
    g << "vec2 icon" << i << "(vec2 q) {\n";
    bool started[2] = {false, false};
    for (int k = 0; k < icon.count && k < eng::IconShape::kMaxParts; ++k) {
      const eng::IconPart& part = icon.parts[k];
      const bool grip = part.layer == eng::IconPart::Layer::Grip;
      const std::string_view v = grip ? "h" : "d";
      const std::string field = partField(part);
      if (!started[grip]) {
        g << "  float " << v << " = " << field << ";\n";
        started[grip] = true;
      } else if (part.join == eng::IconPart::Join::Add) {
        g << "  " << v << " = min(" << v << ", " << field << ");\n";
      } else if (part.join == eng::IconPart::Join::Keep) {
        g << "  " << v << " = max(" << v << ", " << field << ");\n";
      } else {
        g << "  " << v << " = max(" << v << ", -(" << field << "));\n";
      }
    }
    // A layer with no parts is nowhere.
    if (!started[0]) g << "  float d = 1e3;\n";
    if (!started[1]) g << "  float h = 1e3;\n";
    g << "  return vec2(d, h);\n}\n";
  }
  // Laid diagonally, the grip at the bottom left; q runs along it (x) and across (y). A number
  // without a description draws nothing.
  g << "vec2 iconField(vec2 p, int icon) {\n"
    << "  vec2 q = vec2(p.x + p.y, p.y - p.x) * 0.70710678;\n";
  for (size_t i = 0; i < icons.size(); ++i)
    g << "  if (icon == " << i << ") return icon" << i << "(q);\n";
  g << "  return vec2(1e3);\n}\n#endif\n";
  // The grip colours by runs of numbers that share one.
  g << "#ifdef ICON_TEX\nvec3 iconGrip(int icon) {\n";
  for (size_t i = 0; i < icons.size();) {
    size_t j = i;
    const eng::Color c = icons[i].grip;
    while (j + 1 < icons.size() && icons[j + 1].grip.r == c.r && icons[j + 1].grip.g == c.g &&
           icons[j + 1].grip.b == c.b)
      ++j;
    g << "  if (icon >= " << i << " && icon <= " << j << ") return vec3(" << c.r << ", " << c.g
      << ", " << c.b << ");\n";
    i = j + 1;
  }
  g << "  return vec3(0.0);\n}\n#endif\n";
  return g.s;
}

}  // namespace

// Needs the GL context to be current. Icons in the shared texture carry the same name as atlas_,
// so the loop deletes only textures that belong to a single icon, and atlas_ goes once afterwards.
// If init stopped early these names are still 0, which GL ignores when deleting.
UiRenderer::~UiRenderer() {
  for (auto& [key, icon] : icons_)
    if (icon.texture != atlas_) glDeleteTextures(1, &icon.texture);
  glDeleteTextures(1, &atlas_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

bool UiRenderer::init(std::string& error, std::span<const eng::IconShape> icons) {
  start(icons);
  return finish(error);
}

void UiRenderer::start(std::span<const eng::IconShape> icons) {
  const std::string fragment =
      std::string(kUiFragment).append(iconSource(icons)).append(kUiFragmentMain);
  for (int v = 0; v < kPrograms; ++v) {
    int shape = v == kBake ? static_cast<int>(UiShape::Icon) : v;
    std::string defines = "#define SHAPE " + std::to_string(shape) + "\n";
    if (v == kBake) defines += "#define ICON_BAKE\n";
    if (v == static_cast<int>(UiShape::Icon)) defines += "#define ICON_TEX\n";
    programs_[v].start("ui", kUiVertex, fragment.c_str(), defines);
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
  attr(6, 4, offsetof(Vertex, tr));
  glBindVertexArray(0);
  glGenFramebuffers(1, &fbo_);
}

bool UiRenderer::ready() const {
  for (const ShaderProgram& p : programs_)
    if (!p.ready()) return false;
  return true;
}

bool UiRenderer::finish(std::string& error) {
  for (int v = 0; v < kPrograms; ++v) {
    if (!programs_[v].finish(error)) return false;
    screenU_[v] = programs_[v].uniform("uScreen");
    texU_[v] = programs_[v].uniform("uTex");
  }
  return true;
}

namespace {

// Icons are baked at their size in sixteenths of a pixel: a still icon is baked once.
int sixteenths(float v) { return static_cast<int>(std::lround(v * 16)); }

}  // namespace

// Appends six vertices, two triangles sharing the diagonal from corner 0 to corner 2, so the
// corners must run round the quad in order. Positions come as arguments because draw swaps an
// icon's local coordinates for texture coordinates and icon passes a quad of its own. All other
// values are repeated on each vertex, which lets items of different colours and sizes share a draw
// call.
void UiRenderer::pushQuad(const UiItem& item, const eng::Vec2 (&corner)[4],
                          const eng::Vec2 (&local)[4]) {
  static const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int k : order) {
    Vertex v;
    v.x = corner[k].x, v.y = corner[k].y;
    v.lx = local[k].x, v.ly = local[k].y;
    v.hx = item.half.x, v.hy = item.half.y;
    v.r = item.color.r, v.g = item.color.g, v.b = item.color.b, v.a = item.color.a;
    v.ar = item.accent.r, v.ag = item.accent.g, v.ab = item.accent.b, v.aa = item.accent.a;
    v.shape = static_cast<float>(item.shape);
    // For icons the shader splits this code by hundreds: 203 gives family 203 / 100 = 2 and number
    // 203 - 200 = 3, the double-bitted axe.
    v.variant = static_cast<float>(item.variant);
    v.unit = item.unit;
    v.tr = item.tint.r, v.tg = item.tint.g, v.tb = item.tint.b, v.ta = item.tint.a;
    vertices_.push_back(v);
  }
}

const UiRenderer::Icon& UiRenderer::icon(const UiItem& item) {
  // Baked with the icon's place within its first pixel, so that the texels are the very pixels
  // the field would have drawn there.
  eng::Vec2 at = item.corner[0] - glm::floor(item.corner[0]);
  IconKey key{item.variant, sixteenths(item.half.x), sixteenths(item.half.y), sixteenths(at.x),
              sixteenths(at.y)};
  for (auto& [k, e] : icons_)
    if (k == key) {
      e.lastFrame = frame_;
      return e;
    }
  const float hx = static_cast<float>(key.halfX) / 16, hy = static_cast<float>(key.halfY) / 16;
  const float fx = static_cast<float>(key.atX) / 16, fy = static_cast<float>(key.atY) / 16;
  Icon e;
  e.width = std::max(1, static_cast<int>(std::ceil(fx + 2 * hx - 1e-3f)));
  e.height = std::max(1, static_cast<int>(std::ceil(fy + 2 * hy - 1e-3f)));
  e.atX = fx;
  e.atY = fy;
  e.lastFrame = frame_;
  // In the shared texture, a clear texel apart from the others, so that every icon can be drawn
  // in one draw; one too large for it gets a texture of its own.
  // The shared texture is made with the first icon: most screens of the duel draw none, and
  // it is the largest texture the interface holds.
  if (!atlas_) {
    glGenTextures(1, &atlas_);
    makeTexture(atlas_, atlasSide_, atlasSide_);
    clearAtlas();
  }
  if (place(e.width, e.height, e.x, e.y)) {
    e.texture = atlas_;
    e.textureW = e.textureH = atlasSide_;
  } else {
    glGenTextures(1, &e.texture);
    e.textureW = e.width;
    e.textureH = e.height;
    makeTexture(e.texture, e.width, e.height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
  glViewport(e.x, e.y, e.width, e.height);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const float W = static_cast<float>(e.width), H = static_cast<float>(e.height);
  UiItem bake = item;
  bake.half = {hx, hy};
  bake.tint = {0, 0, 0, 0};
  const eng::Vec2 corner[4] = {{0, 0}, {0, H}, {W, H}, {W, 0}};
  const float x0 = -hx - fx, y0 = -hy - fy;
  const eng::Vec2 local[4] = {{x0, y0}, {x0, y0 + H}, {x0 + W, y0 + H}, {x0 + W, y0}};
  std::vector<Vertex> held;
  held.swap(vertices_);
  pushQuad(bake, corner, local);
  programs_[kBake].use();
  drawn_[kBake] = true;
  glUniform2f(screenU_[kBake], W, H);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  capacity_ = 0;  // the buffer now holds only this quad
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  vertices_.swap(held);
  icons_.emplace_back(key, e);
  return icons_.back().second;
}

// Allocates storage without filling it; a bake covers an icon's own texture completely, and
// clearAtlas handles the shared one. The filter has to be set because GL's default minifying
// filter expects mipmaps, and without them the texture would be incomplete. Clamping keeps the
// opposite edge from bleeding in.
void UiRenderer::makeTexture(unsigned texture, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool UiRenderer::place(int width, int height, int& x, int& y) {
  if (shelfX_ + width + 1 > atlasSide_) {
    shelfY_ += shelfH_;
    shelfX_ = shelfH_ = 0;
  }
  if (width + 1 > atlasSide_ || shelfY_ + height + 1 > atlasSide_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + 1;
  shelfH_ = std::max(shelfH_, height + 1);
  return true;
}

void UiRenderer::clearAtlas() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_, 0);
  glViewport(0, 0, atlasSide_, atlasSide_);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  shelfX_ = shelfY_ = shelfH_ = 0;
  std::erase_if(icons_, [&](const auto& k) { return k.second.texture == atlas_; });
}

void UiRenderer::prepare(const UiList& list) {
  ++frame_;
  // Icons that grow or move leave one bake behind each frame: the shared texture starts over
  // when it is mostly full, between frames, while no icon drawn from it is pending.
  if (shelfY_ > atlasSide_ * 3 / 4) {
    if (atlasSide_ < kAtlasMost) {
      atlasSide_ *= 2;
      makeTexture(atlas_, atlasSide_, atlasSide_);
    }
    clearAtlas();
  }
  for (const UiItem& item : list.items)
    if (item.shape == UiShape::Icon) icon(item);
  // Icons with textures of their own, not drawn this frame or the last, give them back once
  // there are many.
  if (icons_.size() > kIconsKept)
    std::erase_if(icons_, [&](auto& k) {
      bool old = k.second.texture != atlas_ && frame_ - k.second.lastFrame > 1;
      if (old) glDeleteTextures(1, &k.second.texture);
      return old;
    });
}

void UiRenderer::draw(const UiList& list, TextCache& text, const Viewport& viewport) {
  if (list.items.empty()) return;
  // Runs of items that can share one draw call: the same program, and the same texture
  // (shapes need none, so they join whichever text run they sit in).
  // Runs of items that can share one draw call: the same program and the same texture. An
  // item joins an earlier run of its kind when nothing drawn after that run overlaps it, so the
  // picture is the one the list's order gives, in few draws.
  struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  struct Run {
    int program;
    unsigned texture;
    std::vector<Box> boxes;
    std::vector<Vertex> vertices;
    int first = 0, count = 0;
  };
  std::vector<Run> runs;
  vertices_.clear();
  for (const UiItem& item : list.items) {
    unsigned texture = 0;
    eng::Vec2 corner[4], local[4];
    std::copy(std::begin(item.corner), std::end(item.corner), corner);
    std::copy(std::begin(item.local), std::end(item.local), local);
    if (item.shape == UiShape::Text || item.shape == UiShape::OutlinedText) {
      const UiText& t = list.texts[static_cast<size_t>(item.text)];
      const TextCache::Entry& e = text.get(t.text, t.pixelSize, t.bold, t.outline);
      texture = e.texture;
      if (!texture) continue;
      // Only the inked texels and one more on each side (what linear filtering reaches) blend
      // anything: the quad is cut down to them, the same affine map of texels to pixels.
      const float W = static_cast<float>(e.width), H = static_cast<float>(e.height);
      const float u0 = std::max(0.0f, static_cast<float>(e.inkX0 - 1) / W),
                  u1 = std::min(1.0f, static_cast<float>(e.inkX1 + 1) / W),
                  v0 = std::max(0.0f, static_cast<float>(e.inkY0 - 1) / H),
                  v1 = std::min(1.0f, static_cast<float>(e.inkY1 + 1) / H);
      if (u0 >= u1 || v0 >= v1) continue;
      // Corners 0 to 3 hold texture coordinates (0,1), (0,0), (1,0), (1,1).
      const eng::Vec2 c0 = item.corner[0], alongU = item.corner[3] - c0, upV = item.corner[1] - c0;
      auto at = [&](float u, float v) { return c0 + u * alongU + (1 - v) * upV; };
      const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v0, v1};
      for (int k = 0; k < 4; ++k) {
        corner[k] = at(us[k], vs[k]);
        local[k] = {us[k], vs[k]};
      }
    } else if (item.shape == UiShape::Icon) {
      const Icon& e = icon(item);
      texture = e.texture;
      for (auto& l : local)
        l = {
            (static_cast<float>(e.x) + l.x + item.half.x + e.atX) / static_cast<float>(e.textureW),
            (static_cast<float>(e.y) + l.y + item.half.y + e.atY) / static_cast<float>(e.textureH)};
    }
    const int program = static_cast<int>(item.shape);
    Box box{corner[0].x, corner[0].y, corner[0].x, corner[0].y};
    for (const auto& c : corner)
      box = {std::min(box.x0, c.x), std::min(box.y0, c.y), std::max(box.x1, c.x),
             std::max(box.y1, c.y)};
    // The latest run of its kind with nothing over the item after it.
    Run* into = nullptr;
    for (size_t r = runs.size(); r-- > 0;) {
      Run& run = runs[r];
      if (run.program == program && run.texture == texture) {
        into = &run;
        break;
      }
      if (std::any_of(run.boxes.begin(), run.boxes.end(),
                      [&](const Box& b) { return b.overlaps(box); }))
        break;
    }
    if (!into) into = &runs.emplace_back(Run{program, texture, {}, {}});
    into->boxes.push_back(box);
    pushQuad(item, corner, local);
    into->vertices.insert(into->vertices.end(), vertices_.end() - 6, vertices_.end());
    vertices_.resize(vertices_.size() - 6);
  }
  for (Run& r : runs) {
    r.first = static_cast<int>(vertices_.size());
    r.count = static_cast<int>(r.vertices.size());
    vertices_.insert(vertices_.end(), r.vertices.begin(), r.vertices.end());
  }
  if (vertices_.empty()) return;

  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > capacity_) capacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  bool ready[kPrograms] = {};
  int current = -1;
  for (const Run& r : runs) {
    if (r.program != current) {
      programs_[r.program].use();
      if (!ready[r.program]) {
        glUniform2f(screenU_[r.program], static_cast<float>(viewport.width),
                    static_cast<float>(viewport.height));
        glUniform1i(texU_[r.program], 0);
        ready[r.program] = true;
      }
    }
    current = r.program;
    drawn_[r.program] = true;
    if (r.texture) glBindTexture(GL_TEXTURE_2D, r.texture);
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

bool UiRenderer::warmUp(const Viewport& viewport) {
  const int program =
      static_cast<int>(std::find(std::begin(drawn_), std::end(drawn_), false) - drawn_);
  if (program == kPrograms) return false;
  drawn_[program] = true;
  // A texture of the format and filtering of what the program reads: the text cache's one or
  // two channels, of sizes that are no power of two; the icons' colour texture.
  const bool text = program == static_cast<int>(UiShape::Text);
  const bool outlined = program == static_cast<int>(UiShape::OutlinedText);
  unsigned texture = 0;
  glGenTextures(1, &texture);
  if (text || outlined) {
    const uint8_t texels[3 * 3 * 2] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, text ? GL_R8 : GL_RG8, 3, 3, 0, text ? GL_RED : GL_RG,
                 GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    makeTexture(texture, 1, 1);
  }
  // Clear, so that blended it leaves the pixel as it was.
  UiItem item;
  item.color = {0, 0, 0, 0};
  item.shape = program == kBake ? UiShape::Icon : static_cast<UiShape>(program);
  item.half = {0.5f, 0.5f};
  const eng::Vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const eng::Vec2 local[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  vertices_.clear();
  pushQuad(item, corner, local);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  capacity_ = 0;  // the buffer now holds only this quad
  programs_[program].use();
  glUniform1i(texU_[program], 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (program == kBake) {
    // Into a colour texture, unblended, as an icon is baked.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, 1, 1);
    glUniform2f(screenU_[program], 1, 1);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    // Over the screen, blended as draw() blends, inside one pixel.
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glUniform2f(screenU_[program], static_cast<float>(viewport.width),
                static_cast<float>(viewport.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, 1, 1);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDeleteTextures(1, &texture);
  vertices_.clear();
  return true;
}

}  // namespace render
