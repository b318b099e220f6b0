// The tap calibration in the judgement: a press is judged where the needle stood the stored
// offset earlier, in real time turned into the needle's own; scripts and the bot aim at the
// instant that will be judged.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "app/autoplay.h"
#include "battle/judgement.h"
#include "game_fixture.h"

using testing_support::GameFixture;

namespace {

struct Judged {
  float x = 0;
  std::string result;
};

// A duel at its first attack bar, the store holding the offset; every judge record is kept.
struct Duel {
  explicit Duel(int offsetMs, float timeScale = 1) {
    if (offsetMs != 0) f.store.setInt("TapOffsetMs", offsetMs);
    f.engine.runtime.journal.subscribe([this](const std::string& type, const eng::Json& j) {
      if (type == "judge") judged.push_back({j["x"].get<float>(), j["result"].get<std::string>()});
    });
    f.boot();
    EXPECT_TRUE(f.run("click StartButton"));
    // Stops at the end of the frame in which the bar rose.
    EXPECT_TRUE(f.until([this] {
      for (const char* n : {"AttackBar0", "AttackBar1", "AttackBar2"})
        if (eng::SceneObject* o = f.scene().find(n)) bar = o;
      return bar != nullptr;
    }));
    f.clock().setTimeScale(timeScale);
  }
  eng::SceneObject& needle() { return bar->child(battle::kAttackNeedleChild); }
  float drawnX() { return needle().get<eng::RectTransform>()->anchoredPosition().x; }
  double poseTime() { return f.clock().realTime(); }
  // One frame with a press at `t`; the verdict it got, if any.
  std::optional<Judged> press(double t) {
    size_t before = judged.size();
    f.engine.runtime.input.queuePress(eng::Input::nowhere(), t);
    f.frames(1);
    if (judged.size() == before) return std::nullopt;
    return judged.back();
  }

  GameFixture f;
  eng::SceneObject* bar = nullptr;
  std::vector<Judged> judged;
};

constexpr double kDt = 1.0 / 60;

}  // namespace

// The same seed gives the same duel, so a twin run that never presses shows where the needle
// was drawn at every frame; a press whose judged instant (press - offset) falls on one of those
// frames must read exactly that.
TEST(Calibration, APressIsJudgedWhereTheNeedleStoodTheOffsetEarlier) {
  struct Case {
    int offsetMs;
    float timeScale;
  } cases[] = {{0, 1}, {40, 1}, {-40, 1}, {150, 1}, {-150, 1}, {150, 0.1f}, {-40, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offsetMs << " ms at time scale " << c.timeScale);
    std::vector<std::pair<double, float>> drawn;
    {
      Duel twin(0, c.timeScale);
      for (int i = 0; i < 40; ++i) {
        twin.f.frames(1);
        drawn.emplace_back(twin.poseTime(), twin.drawnX());
      }
    }
    Duel duel(c.offsetMs, c.timeScale);
    const double offset = c.offsetMs / 1000.0;
    // The press lands in the frame after pose 20; the judged instant is the pose q frames on
    // (before it, for a positive offset) that puts the press inside that frame.
    duel.f.frames(21);
    const double pose = duel.poseTime();
    ASSERT_DOUBLE_EQ(pose, drawn[20].first);
    int q = 20 + static_cast<int>(std::ceil(-offset / kDt - 1e-6));
    double at = drawn[static_cast<size_t>(q)].first + offset;
    ASSERT_GE(at, pose - 1e-9);
    ASSERT_LT(at, pose + kDt);
    auto v = duel.press(at);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->x, drawn[static_cast<size_t>(q)].second, 1e-3) << "judged at pose " << q;
    if (c.offsetMs != 0 && c.timeScale == 1)
      EXPECT_GT(std::abs(v->x - drawn[20].second), 5) << "the offset moved the reading";
  }
}

TEST(Calibration, AStoppedNeedleAndTheMomentBeforeTheBarRoseTakeNoOffset) {
  Duel duel(150);
  // Two frames after the bar rose, 150 ms back is before it: the sweep's start.
  duel.f.frames(2);
  auto early = duel.press(duel.poseTime() + kDt / 2);
  ASSERT_TRUE(early);
  EXPECT_FLOAT_EQ(early->x, battle::kNeedleMin);
  // The judged bar stays up a second with its needle stopped: a press on it reads the needle
  // as drawn, whatever the offset.
  duel.f.frames(10);
  float stopped = duel.drawnX();
  auto again = duel.press(duel.poseTime() + kDt / 2);
  ASSERT_TRUE(again);
  EXPECT_FLOAT_EQ(again->x, stopped);
}

TEST(Calibration, AStoredValueBeyondTheRangeIsHeldAtItsLimit) {
  auto judgedWith = [](int offsetMs) {
    Duel duel(offsetMs);
    duel.f.frames(30);
    auto v = duel.press(duel.poseTime() + kDt / 2);
    EXPECT_TRUE(v);
    return v ? v->x : 0.0f;
  };
  EXPECT_FLOAT_EQ(judgedWith(100000), judgedWith(150));
  EXPECT_FLOAT_EQ(judgedWith(-100000), judgedWith(-150));
}

// The must-show: one press, the same frame and instant, judged perfect without a calibration
// and not perfect with 150 ms.
TEST(Calibration, TheSameRecordedPressIsNotPerfectAt150) {
  long frames = 0;
  double at = 0;
  {
    Duel plain(0);
    for (; frames < 200; ++frames) {
      float x = plain.drawnX();
      int n = plain.f.game().RandomAttacK_Defecne_bar_Number;
      if (battle::judge(battle::attackWindows(n), x) == battle::Verdict::Perfect) break;
      plain.f.frames(1);
    }
    at = plain.poseTime();
    auto v0 = plain.press(at);
    ASSERT_TRUE(v0);
    EXPECT_EQ(v0->result, "perfect");
  }

  Duel late(150);
  late.f.frames(static_cast<int>(frames));
  ASSERT_DOUBLE_EQ(late.poseTime(), at);
  auto v150 = late.press(at);
  ASSERT_TRUE(v150);
  EXPECT_NE(v150->result, "perfect");
  EXPECT_EQ(late.f.store.getInt("Perfecthit"), 0);
}

TEST(Calibration, ScriptedTapsAimAtTheJudgedInstant) {
  for (int offset : {-150, -40, 40, 150})
    for (const char* zone : {"perfect", "right", "wrong"}) {
      SCOPED_TRACE(testing::Message() << offset << " ms, tap " << zone);
      Duel duel(offset);
      ASSERT_TRUE(duel.f.run(std::string("tap ") + zone + " 10"));
      ASSERT_FALSE(duel.judged.empty());
      EXPECT_EQ(duel.judged.back().result, zone);
    }
}

TEST(Calibration, TheBotAimsAtTheJudgedInstant) {
  for (int offset : {-150, 150}) {
    SCOPED_TRACE(offset);
    eng::MemoryStore store;
    store.setInt("TapOffsetMs", offset);
    eng::Engine engine(store, eng::EngineConfig{1, ""});
    engine.physics.simulateParticles = false;
    scenes::registerAll(engine.runtime.scenes);
    app::BotSettings s;
    s.skill = 1;
    app::Autoplayer bot(engine, s);
    engine.boot(data::scene::kBoot);
    for (int i = 0; i < 2; ++i) {
      auto r = bot.playLevel();
      ASSERT_TRUE(r) << bot.fault();
      EXPECT_TRUE(r->won);
      EXPECT_EQ(r->perfectHits, r->taps);
    }
  }
}
