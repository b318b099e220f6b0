// The drawing scale on the command line: auto or a share from 0.25 to 1, anything else a
// usage error before anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "process.h"

namespace {

TEST(RenderScaleOption, AutoOrAShareFromAQuarterToOne) {
  const std::string error = "--render-scale needs auto or a scale from 0.25 to 1";
  const struct {
    std::vector<std::string> args;
    float scale;  // with no error
    std::string error;
  } cases[] = {
      {{}, app::kRenderScaleUnset, ""},
      {{"--render-scale", "auto"}, app::kRenderScaleAuto, ""},
      {{"--render-scale", "1"}, 1, ""},
      {{"--render-scale", "0.5"}, 0.5f, ""},
      {{"--render-scale", "0.25"}, 0.25f, ""},
      {{"--render-scale", "0.2"}, 0, error},
      {{"--render-scale", "1.01"}, 0, error},
      {{"--render-scale", "0"}, 0, error},
      {{"--render-scale", "-0.5"}, 0, error},
      {{"--render-scale", "nan"}, 0, error},
      {{"--render-scale", "half"}, 0, error},
      {{"--render-scale", "0.5x"}, 0, error},
      {{"--render-scale", "AUTO"}, 0, error},
      {{"--render-scale", ""}, 0, error},
      {{"--render-scale"}, 0, error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto r = app::parseOptions(c.args);
    EXPECT_EQ(r.error, c.error);
    if (c.error.empty()) EXPECT_EQ(r.options.renderScale, c.scale);
  }
  // The program says so and ends with the usage status, headless or not.
  auto r = robustness::run({"--headless", "--autoplay", "1", "--render-scale", "2"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(error), std::string::npos) << r.err;
}

}  // namespace
