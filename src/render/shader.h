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
  // The same in two halves, for a thread that must not wait (a page's): start() hands both
  // stages and the link to the driver, which may work on them beside the program; finish()
  // waits for what is left and says how it went. ready() is true once finish() would not wait
  // (or where the driver cannot tell).
  void start(const std::string& name, const char* vertex, const char* fragment,
             const std::string& defines = "");
  bool ready() const;
  bool finish(std::string& error);
  // Whether the driver says when a compile is done (else ready() is always true).
  static bool driverTellsReady();
  unsigned id() const { return program_; }
  int uniform(const char* name) const;
  void use() const;

 private:
  unsigned program_ = 0;
  // While started and not finished: the program being linked and its stages.
  unsigned pending_ = 0, vertex_ = 0, fragment_ = 0;
  std::string name_;
};

// The version line (and default precision) for the running context.
std::string shaderPreamble(bool fragment);

}  // namespace render
