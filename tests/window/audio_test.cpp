// The sound layer without a device: the synthesised bank and the mixer's output range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/mixer.h"
#include "render/synth.h"

namespace {

const render::SoundBank& bank() {
  static const render::SoundBank b = render::makeSounds(48000);
  return b;
}

float peakOf(const std::vector<float>& s) {
  float m = 0;
  for (float x : s) m = std::max(m, std::abs(x));
  return m;
}

// Renders `seconds` of the mixer in device-sized buffers.
std::vector<float> renderSeconds(render::Mixer& m, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * 48000) * 2);
  for (size_t at = 0; at < out.size(); at += 2 * 1024)
    m.render(out.data() + at, static_cast<int>(std::min<size_t>(1024, (out.size() - at) / 2)));
  return out;
}

}  // namespace

TEST(Sounds, EveryCueHasAnAudibleEffectAndEachLoopIsMusic) {
  ASSERT_EQ(bank().effects.size(), static_cast<size_t>(eng::Cue::Count));
  for (size_t i = 0; i < bank().effects.size(); ++i) {
    const auto& e = bank().effects[i];
    std::string name(eng::cueName(static_cast<eng::Cue>(i)));
    EXPECT_GT(e.size(), 48000u / 50) << name;  // longer than 20 ms
    EXPECT_LT(e.size(), 48000u * 2) << name;
    EXPECT_GT(peakOf(e), 0.3f) << name;
    EXPECT_LE(peakOf(e), 0.9f) << name;
    // Ends quietly: no click when the voice stops.
    EXPECT_LT(std::abs(e.back()), 0.01f) << name;
  }
  ASSERT_EQ(bank().music.size(), 2u);
  for (const auto& loop : bank().music) EXPECT_GT(loop.size(), 48000u * 10);
}

TEST(Sounds, MadeInSmallPiecesThePageWayTheBankIsTheSame) {
  // A page takes the effects the moment they are all made, then the music a note at a time.
  render::SoundMaker effects(48000, true, true);
  while (!effects.effectsMade()) ASSERT_TRUE(effects.step());
  EXPECT_EQ(effects.take().effects, bank().effects);
  render::SoundMaker music(48000, false, true);
  int pieces = 0;
  while (music.step()) ++pieces;
  EXPECT_TRUE(music.done());
  EXPECT_GT(pieces, 2 * 8 * 12);  // every note of both loops a piece of its own
  EXPECT_EQ(music.take().music, bank().music);
}

TEST(Mixer, TwoLoudCuesAtOnceStayInsideTheSampleRange) {
  // Two copies of every sound at full strength, all at once, on both sides: far beyond 1.0
  // summed, and the output still never leaves the range or turns non-finite.
  render::Mixer m(bank());
  m.setMusic(0);
  int loudest = 0;
  for (size_t i = 0; i < bank().effects.size(); ++i)
    if (peakOf(bank().effects[i]) > peakOf(bank().effects[static_cast<size_t>(loudest)]))
      loudest = static_cast<int>(i);
  ASSERT_TRUE(m.play(loudest, 1.0f, -1.0f));
  ASSERT_TRUE(m.play(loudest, 1.0f, 1.0f));
  for (int i = 0; i < static_cast<int>(bank().effects.size()); ++i) {
    m.play(i, 1.0f, 0.0f);
  }
  std::vector<float> out = renderSeconds(m, 1.0);
  float peak = 0;
  for (float x : out) {
    ASSERT_TRUE(std::isfinite(x));
    peak = std::max(peak, std::abs(x));
  }
  EXPECT_LE(peak, 0.95f + 1e-6f);
  EXPECT_GT(peak, 0.5f);  // limited, not silenced

  // A lone sound is not touched by the limiter: it plays at the mixer's master level.
  render::Mixer lone(bank());
  lone.play(loudest, 1.0f, 0.0f);
  std::vector<float> one = renderSeconds(lone, 0.5);
  EXPECT_NEAR(peakOf(one), peakOf(bank().effects[static_cast<size_t>(loudest)]) * 0.7f, 0.02f);
}

TEST(Mixer, RepeatedTicksAreHeldToAFewQuieterVoices) {
  render::Mixer m(bank());
  const int coin = static_cast<int>(eng::Cue::Coin);
  float first = 0;
  {
    render::Mixer single(bank());
    single.play(coin);
    first = peakOf(renderSeconds(single, 0.05));
  }
  // Ten ticks in one buffer: at most three voices, the later ones quieter.
  for (int i = 0; i < 10; ++i) m.play(coin);
  std::vector<float> out = renderSeconds(m, 0.02);
  EXPECT_EQ(m.activeVoices(), render::Mixer::kVoicesPerSound);
  EXPECT_LT(peakOf(out), first * 2.0f);
}

TEST(Mixer, MutedIsSilentAndStopsWhatPlays) {
  render::Mixer m(bank());
  m.setMusic(1);
  m.play(static_cast<int>(eng::Cue::Win));
  EXPECT_GT(peakOf(renderSeconds(m, 0.2)), 0.1f);
  m.setMuted(true);
  EXPECT_EQ(peakOf(renderSeconds(m, 0.2)), 0.0f);
  EXPECT_EQ(m.activeVoices(), 0);
  m.setMuted(false);
  // The music comes back (fading in); the fanfare that was cut off does not.
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_GT(peakOf(renderSeconds(m, 1.0)), 0.0f);
}

TEST(Mixer, AFullRequestRingDropsRatherThanWaits) {
  render::Mixer m(bank());
  int accepted = 0;
  for (int i = 0; i < 200; ++i) accepted += m.play(static_cast<int>(eng::Cue::Click));
  EXPECT_EQ(accepted, 64);
  EXPECT_FALSE(m.play(-1));
  EXPECT_FALSE(m.play(static_cast<int>(eng::Cue::Count)));
  renderSeconds(m, 0.01);
  EXPECT_TRUE(m.play(static_cast<int>(eng::Cue::Click)));
}
