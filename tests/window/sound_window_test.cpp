// The game's sound in a real window under Xvfb, written to a file by SDL's disk audio driver:
// a right attack is heard where the trace says the hit lands, and --mute writes silence.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "screen_shot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;  // the rate the game asks for; the disk driver keeps it

const char* const kLevel =
    "wait-for scene \"Relic Skirmish(RandomMap)\" 5\n"
    // A quiet second first, so that the click is the first thing heard.
    "wait 1\n"
    "click StartButton\n"
    "wait-for attack-bar 15\n"
    "tap right\n"
    "wait-for sound hit 3\n"
    "wait 0.4\n";

class SoundRun : public screens::WindowScreens {
 protected:
  // Plays with SDL's audio going to that driver (the disk one writes audio.raw).
  int play(const std::string& extra, const std::string& driver = "disk",
           const std::string& script = kLevel) {
    return WindowScreens::play(script, {.args = "--trace \"" + file("trace.jsonl") + "\" " + extra,
                                        .env = "SDL_AUDIODRIVER=" + driver +
                                               " SDL_DISKAUDIOFILE=\"" + file("audio.raw") + "\""});
  }
  // The written samples, interleaved stereo floats.
  std::vector<float> samples() const {
    std::ifstream in(dir / "audio.raw", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> s(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), s.size() * sizeof(float), reinterpret_cast<char*>(s.data()));
    return s;
  }
  // Real-time seconds of the first sound record of that name; -1 when none.
  double soundTime(const std::string& name, bool* muted = nullptr) const {
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
      auto j = eng::Json::parse(line);
      if (j["type"] != "sound" || j["name"] != name) continue;
      if (muted) *muted = j.value("muted", false);
      return j["t"].get<double>();
    }
    return -1;
  }
};

// Peak level of each 10 ms block.
std::vector<float> blockPeaks(const std::vector<float>& s) {
  const size_t block = 2 * kRate / 100;
  std::vector<float> peaks;
  for (size_t at = 0; at < s.size(); at += block) {
    float p = 0;
    for (size_t i = at; i < std::min(s.size(), at + block); ++i) p = std::max(p, std::abs(s[i]));
    peaks.push_back(p);
  }
  return peaks;
}

int firstAbove(const std::vector<float>& peaks, float level) {
  for (size_t i = 0; i < peaks.size(); ++i)
    if (peaks[i] > level) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST_F(SoundRun, TheHitIsHeardWhereTheTraceSaysAndMuteIsSilence) {
  ASSERT_EQ(play(""), 0) << output();
  const double click = soundTime("click"), hit = soundTime("hit");
  ASSERT_GE(click, 0);
  ASSERT_GT(hit, click);
  std::vector<float> peaks = blockPeaks(samples());
  ASSERT_GT(peaks.size(), 300u) << "less than 3 s of sound written: " << output();
  for (float p : peaks) ASSERT_LE(p, 1.0f);

  // The click is the first sound louder than the quiet music, and lines the file up with the
  // trace. The hit (with the enemy's fall) is the only sound of the level that peaks above 0.5;
  // a slow frame may make it come later than the trace's clock, never earlier.
  const int clickAt = firstAbove(peaks, 0.15f);
  ASSERT_GE(clickAt, 0) << "nothing was heard";
  const int expected = clickAt + static_cast<int>((hit - click) * 100);
  const int loudAt = firstAbove(peaks, 0.5f);
  ASSERT_GE(loudAt, 0) << "no hit was heard";
  EXPECT_GE(loudAt, expected - 15) << "a loud sound came before the hit";
  // Quiet just before the swing that precedes the hit: the sounds are separate, not a drone.
  float before = *std::min_element(peaks.begin() + clickAt + 30, peaks.begin() + expected - 60);
  EXPECT_LT(before, 0.1f);

  fs::remove(dir / "audio.raw");
  ASSERT_EQ(play("--mute"), 0) << output();
  bool muted = false;
  EXPECT_GT(soundTime("hit", &muted), 0) << "muted sounds are still recorded";
  EXPECT_TRUE(muted);
  std::vector<float> silent = blockPeaks(samples());
  ASSERT_GT(silent.size(), 300u);
  EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
}

TEST_F(SoundRun, WithNoAudioDeviceTheGameSaysSoOnceAndPlaysOn) {
  ASSERT_EQ(play("", "no-such-driver",
                 "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nclick StartButton\n"
                 "wait-for attack-bar 15\ntap right\nwait-for sound hit 3\n"),
            0)
      << output();
  const std::string out = output();
  size_t at = out.find("relic-skirmish: no sound (");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("no sound", at + 20), std::string::npos) << "said more than once: " << out;
  EXPECT_NE(out.find("playing on silently", at), std::string::npos) << out;
}
