#include "render/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace render {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A small, fixed noise source, so that every start-up makes the same sounds.
class Noise {
 public:
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_ = 0x9e3779b9u;
};

// One-pole low-pass; `cut` in Hz.
struct LowPass {
  float y = 0;
  float step(float x, float cut, float rate) {
    float a = 1.0f - std::exp(-kTau * cut / rate);
    y += a * (x - y);
    return y;
  }
};

// State-variable band-pass, for whooshes and metallic noise.
struct BandPass {
  float low = 0, band = 0;
  float step(float x, float centre, float q, float rate) {
    float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centre, rate / 6) / rate);
    low += f * band;
    float high = x - low - band / q;
    band += f * high;
    return band;
  }
};

// Attack then exponential decay; `t` and both times in seconds.
float envelope(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

class Builder {
 public:
  Builder(int rate, float seconds)
      : rate_(static_cast<float>(rate)),
        out_(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f) {}
  size_t size() const { return out_.size(); }
  float time(size_t i) const { return static_cast<float>(i) / rate_; }
  float rate() const { return rate_; }
  float& at(size_t i) { return out_[i]; }

  // A sine partial whose frequency glides exponentially from f0 to f1 over the sound.
  // The envelope's decay and a steady pitch are stepped by multiplication (a rotating phasor),
  // which keeps start-up quick for the long notes of the music.
  void tone(float start, float f0, float f1, float amp, float attack, float decay,
            float shape = 0) {
    float len = static_cast<float>(size()) / rate_;
    float glide = std::max(0.001f, len - start);
    auto [from, to] = span(start, attack, decay);
    const double fall = std::exp(-1.0 / (static_cast<double>(decay) * rate_));
    const double norm = shape > 0 ? 1.0 / std::tanh(1.0 + 4.0 * shape) : 1.0;
    double env = 1, phase = 0;
    double c = 1, sn = 0;  // the phasor, for a steady pitch
    const double w = kTau * f0 / rate_;
    const double rc = std::cos(w), rs = std::sin(w);
    for (size_t i = from; i < to; ++i) {
      float t = time(i) - start;
      double s;
      if (f0 == f1) {
        s = sn;
        double nc = c * rc - sn * rs;
        sn = sn * rc + c * rs;
        c = nc;
        // Hold the phasor on the unit circle against rounding drift.
        if ((i & 1023) == 0) {
          double m = std::sqrt(c * c + sn * sn);
          c /= m;
          sn /= m;
        }
      } else {
        phase += f0 * std::pow(f1 / f0, std::min(1.0f, t / glide)) / rate_;
        s = std::sin(kTau * (phase - std::floor(phase)));
      }
      // shape > 0 adds odd harmonics (a softened square) for brassy notes.
      if (shape > 0) s = std::tanh(s * (1.0 + 4.0 * shape)) * norm;
      double e;
      if (t < attack) {
        e = t / attack;
      } else {
        e = env;
        env *= fall;
      }
      out_[i] += static_cast<float>(amp * e * s);
    }
  }

  // Band-passed noise whose centre moves from c0 to c1.
  void whoosh(float start, float c0, float c1, float q, float amp, float attack, float decay) {
    BandPass bp;
    float len = static_cast<float>(size()) / rate_;
    auto [from, to] = span(start, attack, decay);
    for (size_t i = from; i < to; ++i) {
      float t = time(i) - start;
      float c = c0 * std::pow(c1 / c0, std::min(1.0f, t / std::max(0.001f, len - start)));
      out_[i] += amp * envelope(t, attack, decay) * bp.step(noise_.next(), c, q, rate_);
    }
  }

  // Low-passed noise burst: the body of an impact.
  void thud(float start, float cut, float amp, float decay) {
    LowPass lp;
    auto [from, to] = span(start, 0.001f, decay);
    for (size_t i = from; i < to; ++i) {
      float t = time(i) - start;
      out_[i] += amp * envelope(t, 0.001f, decay) * lp.step(noise_.next(), cut, rate_) * 3.0f;
    }
  }

  // Inharmonic partials of struck metal.
  void metal(float start, float base, float amp, float decay) {
    const float ratios[] = {1.0f, 1.49f, 2.17f, 2.76f, 3.52f, 4.41f};
    for (int k = 0; k < 6; ++k)
      tone(start, base * ratios[k], base * ratios[k] * 0.995f, amp / (1.0f + 0.5f * k), 0.0008f,
           decay / (1.0f + 0.35f * k));
  }

  // Scales to the wanted peak, with a short fade at the end so no sound stops on a click.
  std::vector<float> finish(float peak = 0.8f) {
    fadeEnd();
    float m = peakIn(0, size());
    if (m > 0) scaleIn(0, size(), peak / m);
    return std::move(out_);
  }
  // finish()'s steps, for a long sound finished a stretch at a time.
  void fadeEnd() {
    size_t fade = std::min(size(), static_cast<size_t>(rate_ * 0.01f));
    for (size_t i = 0; i < fade; ++i) out_[size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  float peakIn(size_t from, size_t to) const {
    float m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(out_[i]));
    return m;
  }
  void scaleIn(size_t from, size_t to, float by) {
    for (size_t i = from; i < to; ++i) out_[i] *= by;
  }

 private:
  // The samples a part sounds in: from its start until its envelope has fallen below -60 dB.
  std::pair<size_t, size_t> span(float start, float attack, float decay) const {
    auto from = static_cast<size_t>(std::max(0.0f, start) * rate_);
    auto to = static_cast<size_t>((start + attack + 6.9f * decay) * rate_) + 1;
    return {std::min(from, size()), std::min(to, size())};
  }
  float rate_;
  std::vector<float> out_;
  Noise noise_;
};

// An effect as the calls that sum it, in order: a page makes one call at a time (the longest a
// few milliseconds), a desktop all at once; the samples are the same.
using Part = std::function<void(Builder&)>;
struct Recipe {
  float seconds = 0;
  float peak = 0.8f;
  std::vector<Part> parts;
};

Recipe recipe(eng::Cue cue) {
  using eng::Cue;
  switch (cue) {
    case Cue::NeedleTick:
      return {0.08f,
              0.55f,
              {[](Builder& b) { b.tone(0, 2100, 1900, 1.0f, 0.001f, 0.012f); },
               [](Builder& b) { b.tone(0, 4200, 4000, 0.3f, 0.001f, 0.006f); }}};
    case Cue::Swing:
      return {0.32f, 0.6f, {[](Builder& b) { b.whoosh(0, 500, 2600, 2.5f, 1.0f, 0.09f, 0.08f); }}};
    case Cue::Hit:
      return {0.35f,
              0.85f,
              {[](Builder& b) { b.tone(0, 150, 45, 1.0f, 0.002f, 0.09f); },
               [](Builder& b) { b.thud(0, 900, 0.9f, 0.05f); },
               [](Builder& b) { b.whoosh(0, 1800, 700, 1.2f, 0.5f, 0.001f, 0.03f); }}};
    case Cue::Clash:
      return {0.7f,
              0.8f,
              {[](Builder& b) { b.metal(0, 1150, 1.0f, 0.22f); },
               [](Builder& b) { b.whoosh(0, 5000, 3000, 1.0f, 0.8f, 0.0005f, 0.02f); }}};
    case Cue::Perfect: {
      Recipe r{1.3f, 0.75f, {}};
      // A bell: the fundamental with its octave, twelfth and a gentle shimmer above.
      for (float f : {1320.0f, 2640.0f, 3960.0f})
        r.parts.push_back([f](Builder& b) {
          b.tone(0, f, f, f == 1320.0f ? 1.0f : 0.4f, 0.002f, f == 1320.0f ? 0.45f : 0.25f);
        });
      r.parts.push_back([](Builder& b) { b.tone(0, 1326, 1326, 0.5f, 0.002f, 0.5f); });
      r.parts.push_back([](Builder& b) { b.tone(0.05f, 1980, 1980, 0.35f, 0.003f, 0.3f); });
      return r;
    }
    case Cue::SlowMotion:
      return {1.0f,
              0.6f,
              {[](Builder& b) { b.whoosh(0, 1800, 160, 1.5f, 1.0f, 0.12f, 0.35f); },
               [](Builder& b) { b.tone(0, 320, 70, 0.5f, 0.08f, 0.3f); }}};
    case Cue::Parry:
      return {0.45f,
              0.75f,
              {[](Builder& b) { b.metal(0, 1700, 1.0f, 0.12f); },
               [](Builder& b) { b.thud(0, 600, 0.6f, 0.03f); }}};
    case Cue::Death:
      return {0.9f,
              0.7f,
              {[](Builder& b) { b.tone(0.02f, 190, 55, 0.9f, 0.03f, 0.28f, 0.6f); },
               [](Builder& b) { b.thud(0.0f, 300, 0.8f, 0.12f); }}};
    case Cue::ShieldBreak:
      return {1.1f,
              0.85f,
              {[](Builder& b) { b.metal(0, 620, 1.0f, 0.35f); },
               [](Builder& b) { b.thud(0, 1400, 1.0f, 0.08f); },
               [](Builder& b) { b.whoosh(0, 6000, 1500, 0.8f, 0.7f, 0.001f, 0.15f); }}};
    case Cue::Coin:
      return {0.09f,
              0.45f,
              {[](Builder& b) { b.tone(0, 1975, 1975, 1.0f, 0.001f, 0.018f); },
               [](Builder& b) { b.tone(0.025f, 2637, 2637, 1.0f, 0.001f, 0.03f); }}};
    case Cue::Win: {
      Recipe r{1.6f, 0.75f, {}};
      // A rising major arpeggio, the last note held, with a bright fifth on top.
      const float notes[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i) {
        float start = 0.13f * static_cast<float>(i);
        float hold = i == 3 ? 0.6f : 0.16f;
        float note = notes[i];
        r.parts.push_back(
            [=](Builder& b) { b.tone(start, midi(note), midi(note), 1.0f, 0.01f, hold, 0.5f); });
        r.parts.push_back([=](Builder& b) {
          b.tone(start, midi(note - 12), midi(note - 12), 0.4f, 0.01f, hold, 0.3f);
        });
      }
      r.parts.push_back([](Builder& b) { b.tone(0.39f, midi(91), midi(91), 0.25f, 0.02f, 0.5f); });
      return r;
    }
    case Cue::Lose: {
      Recipe r{1.5f, 0.7f, {}};
      // Three falling notes, the last bending down: the sting of a loss.
      const float notes[] = {67, 63, 60};
      for (int i = 0; i < 3; ++i) {
        float start = 0.22f * static_cast<float>(i);
        float f = midi(notes[i]);
        r.parts.push_back([=](Builder& b) {
          b.tone(start, f, i == 2 ? f * 0.94f : f, 1.0f, 0.015f, i == 2 ? 0.55f : 0.18f, 0.25f);
        });
        r.parts.push_back(
            [=](Builder& b) { b.tone(start, f / 2, f / 2, 0.4f, 0.015f, i == 2 ? 0.55f : 0.18f); });
      }
      return r;
    }
    case Cue::Click:
      return {0.05f,
              0.45f,
              {[](Builder& b) { b.tone(0, 1400, 900, 1.0f, 0.0005f, 0.008f); },
               [](Builder& b) { b.thud(0, 3000, 0.3f, 0.004f); }}};
    case Cue::Panel:
      return {0.4f, 0.4f, {[](Builder& b) { b.whoosh(0, 300, 1400, 2.0f, 1.0f, 0.12f, 0.1f); }}};
    case Cue::Purchase:
      return {0.8f,
              0.7f,
              {[](Builder& b) { b.thud(0, 4000, 0.5f, 0.02f); },
               [](Builder& b) { b.tone(0.03f, midi(88), midi(88), 1.0f, 0.002f, 0.12f); },
               [](Builder& b) { b.tone(0.12f, midi(93), midi(93), 1.0f, 0.002f, 0.3f); },
               [](Builder& b) { b.metal(0.0f, 2400, 0.4f, 0.1f); }}};
    case Cue::Reward: {
      Recipe r{1.0f, 0.6f, {}};
      const float notes[] = {79, 83, 86, 91, 95};
      for (int i = 0; i < 5; ++i) {
        float f = midi(notes[i]);
        float start = 0.07f * static_cast<float>(i);
        r.parts.push_back([=](Builder& b) { b.tone(start, f, f, 1.0f, 0.003f, 0.2f); });
      }
      return r;
    }
    case Cue::Calibration:
      // A metronome's wood: short and bright, so its onset marks the crossing.
      return {0.06f,
              0.5f,
              {[](Builder& b) { b.tone(0, 1700, 1600, 1.0f, 0.0005f, 0.01f); },
               [](Builder& b) { b.thud(0, 2500, 0.4f, 0.006f); }}};
    case Cue::Count:
      break;
  }
  return {};
}

// A note of a music loop: a steady tone from `start` (seconds), as Builder::tone takes it.
struct Note {
  float start, freq, amp, attack, decay;
};

// A quiet loop of eight bars: a soft pad on the chord and a plucked figure over it. Day is in
// a major key, dusk in a minor one and slower. Its length in seconds, and its notes in the
// order they are summed (the order keeps the samples the same however the work is split).
float loopSeconds(bool dusk) { return 8 * 4 * (60.0f / (dusk ? 76.0f : 92.0f)); }

std::vector<Note> loopNotes(bool dusk) {
  const float bpm = dusk ? 76 : 92;
  const float beat = 60.0f / bpm;
  const int bars = 8;
  // Chord roots (MIDI) per bar, with minor or major thirds.
  const float dayRoots[bars] = {57, 53, 60, 55, 57, 53, 55, 55};
  const float duskRoots[bars] = {50, 46, 53, 48, 50, 46, 45, 45};
  const float* roots = dusk ? duskRoots : dayRoots;
  const float third = dusk ? 3 : 4;
  std::vector<Note> notes;
  for (int bar = 0; bar < bars; ++bar) {
    float t0 = static_cast<float>(bar) * 4 * beat;
    float r = roots[bar];
    // In the major key the sixth bar's chord is minor, for a little colour.
    float th = (!dusk && bar % 4 == 0) ? 3 : third;
    for (float n : {r - 12, r, r + th, r + 7})
      notes.push_back({t0, midi(n), 0.25f, 0.6f * beat, 1.2f * beat});
    const float figure[] = {0, 7, 12, th + 12, 7, 12, 0, th};
    for (int k = 0; k < 8; ++k)
      notes.push_back({t0 + static_cast<float>(k) * beat / 2, midi(r + 12 + figure[k]), 0.35f,
                       0.004f, 0.18f * beat});
  }
  return notes;
}

// A music loop's samples finished a stretch a step (a loop is a million of them), in 16 bits.
constexpr size_t kFinishStretch = 1 << 17;
int16_t pcmOf(float s) {
  return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

struct SoundMaker::Effect {
  Recipe recipe;
  Builder builder;
  size_t next = 0;
};

// The loop joins end to start: the tail that runs past the end is not kept, and the pad's last
// swell fades within its bar. Its notes, then its peak found, then its samples scaled to 0.5 at
// the peak and kept in 16 bits, each a stretch at a time.
struct SoundMaker::Loop {
  Builder builder;
  std::vector<Note> notes;
  size_t next = 0;
  enum class Phase { Notes, Peak, Samples } phase = Phase::Notes;
  size_t at = 0;
  float peak = 0;
  MusicLoop pcm = {};
};

SoundMaker::SoundMaker(int rate, bool effects, bool music)
    : rate_(rate), nextEffect_(effects ? 0 : static_cast<int>(eng::Cue::Count)), music_(music) {
  bank_.rate = rate;
}

SoundMaker::~SoundMaker() = default;

bool SoundMaker::effectsMade() const { return nextEffect_ >= static_cast<int>(eng::Cue::Count); }

bool SoundMaker::done() const { return effectsMade() && (!music_ || bank_.music.size() == 2); }

bool SoundMaker::step() {
  if (!effectsMade()) {
    if (!effect_) {
      Recipe r = recipe(static_cast<eng::Cue>(nextEffect_));
      const float seconds = r.seconds;
      effect_ = std::make_unique<Effect>(Effect{std::move(r), Builder(rate_, seconds)});
      return true;
    }
    if (effect_->next < effect_->recipe.parts.size()) {
      effect_->recipe.parts[effect_->next++](effect_->builder);
      return true;
    }
    bank_.effects.push_back(effect_->builder.finish(effect_->recipe.peak));
    effect_.reset();
    ++nextEffect_;
    return !done();
  }
  if (done()) return false;
  if (!loop_) {
    const bool dusk = bank_.music.size() == 1;
    loop_ = std::make_unique<Loop>(Loop{Builder(rate_, loopSeconds(dusk)), loopNotes(dusk)});
    return true;
  }
  Loop& l = *loop_;
  Builder& b = l.builder;
  using Phase = Loop::Phase;
  switch (l.phase) {
    case Phase::Notes:
      if (l.next < l.notes.size()) {
        const Note& n = l.notes[l.next++];
        b.tone(n.start, n.freq, n.freq, n.amp, n.attack, n.decay);
      } else {
        b.fadeEnd();
        l.phase = Phase::Peak;
      }
      return true;
    case Phase::Peak: {
      const size_t to = std::min(b.size(), l.at + kFinishStretch);
      l.peak = std::max(l.peak, b.peakIn(l.at, to));
      l.at = to;
      if (l.at == b.size()) {
        l.phase = Phase::Samples;
        l.at = 0;
        l.pcm.resize(b.size());
      }
      return true;
    }
    case Phase::Samples: {
      const size_t to = std::min(b.size(), l.at + kFinishStretch);
      if (l.peak > 0) b.scaleIn(l.at, to, 0.5f / l.peak);
      for (size_t i = l.at; i < to; ++i) l.pcm[i] = pcmOf(b.at(i));
      l.at = to;
      if (l.at < b.size()) return true;
      break;
    }
  }
  bank_.music.push_back(std::move(l.pcm));
  loop_.reset();
  return !done();
}

SoundBank makeSounds(int rate, bool withMusic) {
  SoundMaker maker(rate, true, withMusic);
  while (maker.step()) {
  }
  return maker.take();
}

std::vector<MusicLoop> makeMusic(int rate) {
  SoundMaker maker(rate, false, true);
  while (maker.step()) {
  }
  return maker.take().music;
}

}  // namespace render
