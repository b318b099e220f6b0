#pragma once
// Shader programs. Sources are written without a version line, in the subset of GLSL that
// OpenGL 3.3 core and OpenGL ES 3.0 share; the line is added here for the running context.
#include <string>

namespace render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure returns false with the compiler's log in `error`.
  // `defines` go after the version line of both stages (variants of one source).
  bool build(const std::string& name, const char* vertex, const char* fragment, std::string& error,
             const std::string& defines = "");
  unsigned id() const { return program_; }
  int uniform(const char* name) const;
  void use() const;

 private:
  unsigned program_ = 0;
};

// The version line (and default precision) for the running context.
std::string shaderPreamble(bool fragment);

}  // namespace render
