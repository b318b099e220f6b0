/*
 * Measures how long frames take in a real window and prints the result as one line.
 * runReferenceWindow opens the window, draws the chosen fill for the given number of frames and
 * hands each frame's time to BenchReport::frame, which collects them in the caller's report.
 * printBenchReport then works on a sorted copy, so the samples keep their recorded order.
 */
#include "render/window_bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ostream>

#include "render/gl.h"
#include "render/shader.h"
#include "render/window.h"

namespace render {

void BenchReport::frame(double ms) {
  // Stamped once, when the first frame is reported after its swap; the wall clock lets it be
  // compared with a time taken outside this process, which Window::now cannot.
  if (frameMs.empty() && firstFrameEpochNs == 0)
    firstFrameEpochNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  frameMs.push_back(ms);
}

bool runReferenceWindow(int frames, BenchFill fill, BenchReport& report, std::string& error) {
  WindowConfig config;
  // With vsync on, swaps would wait for the display and the times would show its refresh interval.
  config.vsync = false;
  auto window = Window::open(config, error);
  if (!window) return false;
  // Declared after the window, so it is destroyed first, while the context still exists.
  ShaderProgram program;
  unsigned vao = 0;
  if (fill != BenchFill::None) {
    // Corners come from the vertex number alone: 0, 1, 2 give (-0.5, -0.5), (0.5, -0.5), (-0.5,
    // 0.5).
    const char* triangle =
        "void main() { gl_Position = vec4(float(gl_VertexID & 1) - 0.5, float(gl_VertexID / 2) - "
        "0.5, 0.0, 1.0); }";
    const char* layer =
        "const vec2 c[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),\n"
        "                          vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));\n"
        "void main() { gl_Position = vec4(c[gl_VertexID], 0.0, 1.0); }";
    const char* vs = fill == BenchFill::Triangle ? triangle : layer;
    const char* fs = "out vec4 color; void main() { color = vec4(1.0, 0.5, 0.2, 0.6); }";
    if (!program.build("bench", vs, fs, error)) return false;
    // A core profile draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vao);
  }
  for (int i = 0; i < frames; ++i) {
    double start = Window::now();
    glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (fill != BenchFill::None) {
      program.use();
      glBindVertexArray(vao);
      if (fill == BenchFill::BlendedLayer) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      glDrawArrays(GL_TRIANGLES, 0, fill == BenchFill::Triangle ? 3 : 6);
      glDisable(GL_BLEND);
    }
    window->swap();
    report.frame((Window::now() - start) * 1000.0);
  }
  if (vao) glDeleteVertexArrays(1, &vao);
  return true;
}

void printBenchReport(const std::string& name, const BenchReport& report, std::ostream& out) {
  std::vector<double> sorted = report.frameMs;
  std::sort(sorted.begin(), sorted.end());
  // Four samples average indices 1 and 2; five take index 2.
  double median = sorted.empty() ? 0
                  : sorted.size() % 2
                      ? sorted[sorted.size() / 2]
                      : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
  // The frame 99 in 100 come in under: the stutter a player feels, which a median hides.
  double p99 = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  out << "bench " << name << " first_frame_epoch_ns=" << report.firstFrameEpochNs
      << " frames=" << sorted.size() << " median_ms=" << median << " p99_ms=" << p99
      << " peak_kb=" << usage.ru_maxrss << " scale=" << report.renderScale << '\n';
}

}  // namespace render
