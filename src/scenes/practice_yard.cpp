#include "scenes/practice_yard.h"

#include "battle/practice_yard.h"
#include "scenes/gameplay_ui.h"
#include "scenes/mode_row.h"

namespace scenes {

namespace {

// Where the dummy stands: on the track a little ahead of the waiting hero, turned half toward
// the camera so its target and shield face both.
constexpr Vec3 kDummyPlace{0, 0, 2.3f};
constexpr float kDummyYaw = -35;

SceneObject& buildDummy(eng::Scene& s, SceneObject*& shield) {
  namespace d = pal::dummy;
  SceneObject& dummy = node(s, nullptr, "PracticeDummy", kDummyPlace, {0, kDummyYaw, 0});
  mesh(s, &dummy, "Base", Shape::Cylinder, {0, 0.06f, 0}, {0.75f, 0.12f, 0.75f}, d::kBase);
  mesh(s, &dummy, "Post", Shape::Cylinder, {0, 0.6f, 0}, {0.13f, 1.2f, 0.13f}, d::kPost);
  mesh(s, &dummy, "Body", Shape::Cylinder, {0, 1.22f, 0}, {0.56f, 0.78f, 0.5f}, d::kStraw);
  for (float y : {0.95f, 1.5f})
    mesh(s, &dummy, "Rope", Shape::Cylinder, {0, y, 0}, {0.59f, 0.06f, 0.53f}, d::kRope);
  mesh(s, &dummy, "Arms", Shape::Box, {0, 1.38f, 0}, {0.13f, 0.13f, 1.35f}, d::kPost);
  for (float z : {-0.7f, 0.7f})
    mesh(s, &dummy, "Tuft", Shape::Sphere, {0, 1.38f, z}, {0.2f, 0.2f, 0.2f}, d::kStraw);
  mesh(s, &dummy, "Neck", Shape::Cylinder, {0, 1.66f, 0}, {0.2f, 0.1f, 0.2f}, d::kRope);
  mesh(s, &dummy, "Head", Shape::Sphere, {0, 1.86f, 0}, {0.42f, 0.44f, 0.42f}, d::kSack);
  // The painted target on the chest, facing the camera's side.
  mesh(s, &dummy, "TargetRing", Shape::Cylinder, {0.26f, 1.22f, 0}, {0.38f, 0.04f, 0.38f},
       d::kTargetRing, {0, 0, 90});
  mesh(s, &dummy, "Target", Shape::Cylinder, {0.28f, 1.22f, 0}, {0.2f, 0.04f, 0.2f}, d::kTarget,
       {0, 0, 90});
  // The shield it raises against the hero when the yard asks for one: only gold breaks it.
  shield = &node(s, &dummy, "PracticeShield", {0.12f, 1.2f, -0.5f}, {0, 40, 90});
  mesh(s, shield, "ShieldFace", Shape::Cylinder, {0, 0, 0}, {0.78f, 0.08f, 0.78f},
       pal::fighter::kShieldFace);
  mesh(s, shield, "ShieldBoss", Shape::Sphere, {0, 0.05f, 0}, {0.3f, 0.3f, 0.3f},
       pal::fighter::kShieldBoss);
  shield->setActive(false);
  dummy.setActive(false);
  return dummy;
}

SceneObject& label(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 anchor,
                   Vec2 pos, Vec2 size, const std::string& str, float fontSize, Color color,
                   float outline) {
  SceneObject& o = rect(s, &parent, name, anchor, pos, size);
  eng::Text& t = text(o, str, fontSize, color);
  t.outlineWidth = outline;
  return o;
}

}  // namespace

PracticeYard& buildPracticeYard(eng::Scene& s, SceneObject& canvas,
                                std::vector<SceneObject*> hideWhileOpen) {
  SceneObject& root = fill(s, &canvas, "PracticeYard");
  root.setTag("overlay");
  // The shade takes every press that lands on no button of the yard, so none reaches the start
  // panel below.
  image(fill(s, &root, "PracticeShade"), sprite("rect"), pal::kStartShade);

  SceneObject& holder = s.create("PracticeYardBehaviour");
  auto& yard = holder.add<PracticeYard>();
  yard.root = &root;
  yard.hideWhileOpen = std::move(hideWhileOpen);

  // The header: the way back and the title.
  SceneObject& header = rect(s, &root, "PracticeHeader", {0.5f, 1}, {0, -70}, {700, 104});
  image(header, sprite("rounded"), pal::kPlate);
  button(s, &header, "PracticeCloseButton", {0.5f, 0.5f}, {-250, 0}, {170, 80}, "BACK",
         pal::kButtonSecondary)
      .get<eng::Button>()
      ->addListener([&yard] { yard.Close(); });
  label(s, header, "PracticeTitle", {0.5f, 0.5f}, {70, 0}, {420, 80}, "PRACTICE YARD", 44,
        pal::kGoldText, 0);

  // The options: attack or defence bars and the shield, then the tier's speed.
  auto option = [&](const std::string& name, float x, float y,
                    const std::string& str) -> SceneObject& {
    return button(s, &root, name, {0.5f, 1}, {x, y}, {212, 80}, str, pal::kPracticeOptionOff);
  };
  SceneObject& attack = option("PracticeAttackButton", -228, -180, "ATTACK");
  attack.get<eng::Button>()->addListener([&yard] { yard.ChooseDefence(false); });
  SceneObject& defence = option("PracticeDefenceButton", 0, -180, "DEFENCE");
  defence.get<eng::Button>()->addListener([&yard] { yard.ChooseDefence(true); });
  SceneObject& shieldButton = option("PracticeShieldButton", 228, -180, "SHIELD OFF");
  shieldButton.get<eng::Button>()->addListener([&yard] { yard.ToggleShield(); });
  const char* tiers[3][2] = {{"PracticeEasyButton", "EASY"},
                             {"PracticeNormalButton", "NORMAL"},
                             {"PracticeHardButton", "HARD"}};
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = option(tiers[i][0], -228 + 228.0f * static_cast<float>(i), -272, tiers[i][1]);
    auto tier = static_cast<PracticeYard::Tier>(i);
    b.get<eng::Button>()->addListener([&yard, tier] { yard.ChooseTier(tier); });
    yard.tierButtons[static_cast<size_t>(i)] = &b;
  }
  yard.attackButton = &attack;
  yard.defenceButton = &defence;
  yard.shieldButton = &shieldButton;

  // The readout above the bar, the share above it, what the tap did below it.
  yard.share = label(s, root, "PracticeShare", {0.5f, 0.5f}, {0, -130}, {680, 44}, "", 30,
                     pal::kTextLight, 4)
                   .get<eng::Text>();
  yard.readout = label(s, root, "PracticeReadout", {0.5f, 0.5f}, {0, -192}, {680, 80}, "", 62,
                       pal::kGoldText, 5)
                     .get<eng::Text>();
  yard.note =
      label(s, root, "PracticeNote", {0.5f, 0.5f}, {0, -252}, {680, 44}, "", 30, pal::kTextLight, 4)
          .get<eng::Text>();

  // The yard's own bars, drawn from the same windows as the duel's, where the duel's stand.
  for (int i = 0; i < 3; ++i) {
    yard.attackBars[static_cast<size_t>(i)] = &buildTimingBar(s, root, true, i, "Practice");
    yard.defenceBars[static_cast<size_t>(i)] = &buildTimingBar(s, root, false, i, "Practice");
  }
  yard.headlineChild = kBarHeadlineChild;
  // The bars' flash is the duel's presentation, which does not draw in the yard.
  for (auto* bars : {&yard.attackBars, &yard.defenceBars})
    for (SceneObject* bar : *bars)
      bar->child(bar->transform().childCount() - 1).get<eng::RectTransform>()->drawAlpha = 0;

  // The strip of the latest taps: early on the left, late on the right, the gold's centre in
  // the middle.
  SceneObject& strip = rect(s, &root, "PracticeStrip", {0.5f, 0.5f}, {0, -497}, {620, 56});
  image(strip, sprite("rounded"), pal::kPracticeStrip);
  for (int ms : {-200, -100, 100, 200})
    image(rect(s, &strip, "Tick", {0.5f, 0.5f}, {ms / yard.stripHalfMs * yard.stripHalfWidth, 0},
               {2, 24}),
          sprite("rect"), pal::kPracticeStripTick);
  image(rect(s, &strip, "Centre", {0.5f, 0.5f}, {0, 0}, {4, 56}), sprite("rect"),
        pal::kPracticeStripCentre);
  // The words sit beyond the farthest mark, which stands for a quarter second or more.
  label(s, strip, "EarlyLabel", {0.5f, 0.5f}, {-262, 0}, {84, 30}, "EARLY", 20, pal::kHintText, 0);
  label(s, strip, "LateLabel", {0.5f, 0.5f}, {262, 0}, {84, 30}, "LATE", 20, pal::kHintText, 0);
  for (size_t i = 0; i < yard.stripMarks.size(); ++i) {
    SceneObject& m =
        rect(s, &strip, "PracticeMark" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {6, 34});
    image(m, sprite("rect"), pal::kBarPerfect).raycastTarget = false;
    m.setActive(false);
    yard.stripMarks[i] = &m;
  }

  yard.dummy = &buildDummy(s, yard.dummyShield);
  root.setActive(false);
  return yard;
}

SceneObject& practiceButton(eng::Scene& s, SceneObject& modeRow) {
  SceneObject& b = addModeButton(s, modeRow, "PracticeButton", "PRACTICE");
  b.get<eng::Button>()->addListener([] {
    if (PracticeYard::current) PracticeYard::current->Open();
  });
  return b;
}

}  // namespace scenes
