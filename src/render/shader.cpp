#include "render/shader.h"

#include <vector>

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "render/gl.h"

namespace render {

namespace {

// The compiler's log of a stage that failed, or empty.
std::string compileLog(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return "";
  GLint n = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
  std::vector<char> buf(static_cast<size_t>(n > 1 ? n : 1));
  glGetShaderInfoLog(shader, n, nullptr, buf.data());
  return buf[0] ? buf.data() : "did not compile";
}

GLuint stage(GLenum kind, const std::string& source) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// Whether the driver tells when a compile and link are done without waiting for them.
bool tellsCompletion() {
#if defined(__EMSCRIPTEN__)
  // A page's context has no extension on until asked for (enabling them all cost its start tens
  // of milliseconds); this is the one the renderer uses.
  static const bool told = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                             "KHR_parallel_shader_compile");
#else
  static const bool told = SDL_GL_ExtensionSupported("GL_KHR_parallel_shader_compile");
#endif
  return told;
}
constexpr GLenum kCompletionStatus = 0x91B1;  // COMPLETION_STATUS_KHR

}  // namespace

std::string shaderPreamble(bool fragment) {
  // The sources keep to what both dialects share, so only the first line differs.
#if defined(__EMSCRIPTEN__)
  std::string p = "#version 300 es\n";
#else
  std::string p = "#version 330 core\n";
#endif
  // GLSL ES has no default float precision in fragment shaders, so plain floats would fail to
  // compile there.
  if (fragment) p += "precision highp float;\n";
  return p;
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
  if (pending_) glDeleteProgram(pending_);
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
}

bool ShaderProgram::build(const std::string& name, const char* vertex, const char* fragment,
                          std::string& error, const std::string& defines) {
  start(name, vertex, fragment, defines);
  return finish(error);
}

void ShaderProgram::start(const std::string& name, const char* vertex, const char* fragment,
                          const std::string& defines) {
  name_ = name;
  vertex_ = stage(GL_VERTEX_SHADER, shaderPreamble(false) + defines + vertex);
  fragment_ = stage(GL_FRAGMENT_SHADER, shaderPreamble(true) + defines + fragment);
  pending_ = glCreateProgram();
  glAttachShader(pending_, vertex_);
  glAttachShader(pending_, fragment_);
  glLinkProgram(pending_);
}

bool ShaderProgram::driverTellsReady() { return tellsCompletion(); }

bool ShaderProgram::ready() const {
  if (!pending_ || !tellsCompletion()) return true;
  GLint done = 0;
  glGetProgramiv(pending_, kCompletionStatus, &done);
  return done != 0;
}

bool ShaderProgram::finish(std::string& error) {
  GLuint p = pending_;
  pending_ = 0;
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  std::string log;
  if (!ok) {
    // A stage that did not compile says why; else the link does.
    if (std::string v = compileLog(vertex_); !v.empty()) {
      error = name_ + " vertex shader: " + v;
    } else if (std::string f = compileLog(fragment_); !f.empty()) {
      error = name_ + " fragment shader: " + f;
    } else {
      GLint n = 0;
      glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
      std::vector<char> buf(static_cast<size_t>(n > 1 ? n : 1));
      glGetProgramInfoLog(p, n, nullptr, buf.data());
      error = name_ + " link: " + buf.data();
    }
  }
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  if (!ok) {
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  return true;
}

// Gives -1 for a name the linked program does not use, which glUniform calls ignore.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::use() const { glUseProgram(program_); }

}  // namespace render
