/*
 * Turns GLSL source text into a linked GPU program. A build puts the preamble and the defines
 * before each stage, compiles both, links them and only then replaces the program held. Uniform
 * lookups and use act on that program, so they need a successful build first.
 */
#include "render/shader.h"

#include <vector>

#include "render/gl.h"

namespace render {

namespace {

unsigned compile(GLenum kind, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // The reported length counts the closing zero; with no log, one zeroed byte still reads as an
    // empty string.
    std::vector<char> buf(static_cast<size_t>(n > 1 ? n : 1));
    glGetShaderInfoLog(s, n, nullptr, buf.data());
    log = buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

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
}

bool ShaderProgram::build(const std::string& name, const char* vertex, const char* fragment,
                          std::string& error, const std::string& defines) {
  std::string log;
  unsigned vs = compile(GL_VERTEX_SHADER, shaderPreamble(false) + defines + vertex, log);
  if (!vs) {
    error = name + " vertex shader: " + log;
    return false;
  }
  unsigned fs = compile(GL_FRAGMENT_SHADER, shaderPreamble(true) + defines + fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    error = name + " fragment shader: " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Still attached, the shaders are only marked here and go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> buf(static_cast<size_t>(n > 1 ? n : 1));
    glGetProgramInfoLog(p, n, nullptr, buf.data());
    error = name + " link: " + buf.data();
    glDeleteProgram(p);
    return false;
  }
  // Reached only after a good link, so a failed rebuild keeps the earlier program.
  if (program_) glDeleteProgram(program_);
  program_ = p;
  return true;
}

// Gives -1 for a name the linked program does not use, which glUniform calls ignore.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::use() const { glUseProgram(program_); }

}  // namespace render
