/*
 * Builds the text and bars that show the player's records, and hands pointers to them to two
 * behaviours: RecordLines for the lines on the lose and win screens, RecordsScreen for the
 * full-screen RECORDS overlay. No record is read here; the builders lay out the pieces, leave the
 * lose lines, the win mark and the overlay hidden, and connect the buttons. Positions are offsets
 * from the parent's centre with y upward, so the overlay runs from its title at 480 down to CLOSE
 * at -482.
 */
#include "scenes/records_ui.h"

#include "level/records.h"
#include "level/records_screen.h"
#include "scenes/gameplay_ui.h"
#include "scenes/mode_row.h"

namespace scenes {

namespace {

eng::Text& line(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                const std::string& str, float fontSize, Color color = pal::kTextLight) {
  SceneObject& o = rect(s, &parent, name, {0.5f, 0.5f}, pos, size);
  return text(o, str, fontSize, color);
}

eng::Image& fillBar(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 size,
                    Color color) {
  eng::Image& img =
      image(rect(s, &parent, name, {0.5f, 0.5f}, {0, 0}, size), sprite("rect"), color);
  // Only the share given by the fill amount is drawn, so at 0 the strip has its full size but
  // shows nothing.
  img.filled = true;
  img.setFillAmount(0);
  img.raycastTarget = false;
  return img;
}

// The four lines sit at 60, 19, -21 and -60; with their heights they span 83 down to -80, inside
// the plate's 90 either way. A fifth line needs a taller plate.
void loseLines(eng::Scene& s, SceneObject& canvas, records::RecordLines& wired) {
  // Under the retry button, so the fallen hero above it stays in sight: a plate of its own,
  // so the lines read over the ground.
  SceneObject& lines =
      rect(s, &canvas, "LoseRecords", {0.5f, 0.5f}, {0, kLoseRecordsY}, {640, 180});
  keepShareOfHeight(lines, kLoseRetryGroupY);
  image(lines, sprite("rounded"), pal::kPlate).raycastTarget = false;
  wired.lose = &lines;
  wired.reason = &line(s, lines, "LoseReasonText", {0, 60}, {620, 46}, "Missed the defence", 34,
                       pal::kDangerText);
  wired.shield = &line(s, lines, "LoseShieldText", {0, 19}, {620, 40},
                       "The shield held: only a gold hit breaks it", 27);
  wired.attempt = &line(s, lines, "LoseAttemptText", {0, -21}, {620, 40}, "", 30);
  wired.loseMark = &line(s, lines, "LoseNewBest", {0, -60}, {620, 40}, "", 28, pal::kGoldText);
  lines.setActive(false);
}

void recordsPanel(eng::Scene& s, SceneObject& canvas) {
  SceneObject& panel = fill(s, &canvas, "RecordsPanel");
  panel.setTag("overlay");
  // The shade takes every press that misses the screen's own button.
  image(fill(s, &panel, "RecordsShade"), sprite("rect"), pal::kPanelDim);
  image(rect(s, &panel, "RecordsCard", {0.5f, 0.5f}, {0, 10}, {660, 1060}), sprite("rounded"),
        pal::kOverlayCard);
  auto& screen = panel.add<RecordsScreen>();
  screen.panel = &panel;
  line(s, panel, "RecordsTitle", {0, 480}, {600, 90}, "RECORDS", 64, pal::kGoldText);

  line(s, panel, "AccuracyHeader", {0, 410}, {600, 44}, "ACCURACY", 30, pal::kHintText);
  const char* kinds[2] = {"Attack", "Defence"};
  for (size_t i = 0; i < 2; ++i) {
    // Each block steps down 130: Attack has its label at 360, bar at 318 and figures at 276;
    // Defence has 230, 188 and 146, which leaves room for the streak at 80.
    const float y = 360 - 130.0f * static_cast<float>(i);
    eng::Text& label =
        line(s, panel, std::string(kinds[i]) + "Label", {0, y}, {560, 40}, kinds[i], 30);
    label.align = eng::Text::Align::Left;
    SceneObject& bar = rect(s, &panel, std::string(kinds[i]) + "AccuracyBar", {0.5f, 0.5f},
                            {0, y - 42}, {560, 30});
    image(bar, sprite("rounded"), pal::kNightCover).raycastTarget = false;
    RecordsScreen::Accuracy& row = screen.accuracy[i];
    // The three strips share one place and size, and later ones are drawn over earlier ones: red
    // shows only where neither green nor gold covers it. Changing the order changes what can be
    // seen. At 552 by 22 they leave a rim of 4 on the 560 by 30 bar.
    row.red = &fillBar(s, bar, "Red", {552, 22}, pal::kBarWrong);
    row.green = &fillBar(s, bar, "Green", {552, 22}, pal::kBarRight);
    row.gold = &fillBar(s, bar, "Gold", {552, 22}, pal::kBarPerfect);
    eng::Text& figures = line(s, panel, std::string(kinds[i]) + "Figures", {0, y - 84}, {560, 38},
                              "", 26, pal::kHintText);
    figures.align = eng::Text::Align::Left;
    row.figures = &figures;
  }
  screen.streak = &line(s, panel, "StreakText", {0, 80}, {600, 44}, "", 32, pal::kGoldText);

  line(s, panel, "LevelsHeader", {0, 15}, {600, 44}, "LEVELS", 30, pal::kHintText);
  const char* tiers[3] = {"EasyText", "NormalText", "HardText"};
  for (size_t i = 0; i < 3; ++i)
    screen.tiers[i] =
        &line(s, panel, tiers[i], {0, -28 - 40.0f * static_cast<float>(i)}, {600, 40}, "", 29);
  screen.timePlayed = &line(s, panel, "TimePlayedText", {0, -170}, {600, 42}, "", 29);

  line(s, panel, "BossLogHeader", {0, -215}, {600, 44}, "BOSS LOG", 30, pal::kHintText);
  // Rows are 36 high and 36 apart, from -255 to -399, so the last ends at -417, just where
  // BossLogMore begins. Another row would run into it.
  for (int i = 0; i < 5; ++i)
    screen.bossRows.push_back(&line(s, panel, "BossLogRow" + std::to_string(i),
                                    {0, -255 - 36.0f * static_cast<float>(i)}, {600, 36}, "", 27));
  screen.bossMore = &line(s, panel, "BossLogMore", {0, -434}, {600, 34}, "", 24, pal::kHintText);

  button(s, &panel, "RecordsCloseButton", {0.5f, 0.5f}, {0, -482}, {300, 80}, "CLOSE",
         pal::kButtonSecondary)
      .get<eng::Button>()
      ->addListener([&screen] { screen.Close(); });
  // This button sits in the mode row, outside the panel, so it can still be pressed while the
  // panel is hidden. The listener refers to the component itself, which must live as long as the
  // button.
  addModeButton(s, modeRow(s), "RecordsButton", "RECORDS")
      .get<eng::Button>()
      ->addListener([&screen] { screen.Open(); });
  panel.setActive(false);
}

}  // namespace

void buildRecordsUi(eng::Scene& s, SceneObject& canvas) {
  // RecordLines gets an object of its own, so hiding the lines it points to does not switch it off
  // with them.
  auto& wired = s.create("RecordLines").add<records::RecordLines>();
  loseLines(s, canvas, wired);
  // Between the weapon offer and NEXT LEVEL.
  wired.winMark = &line(s, canvas, "WinNewBest", {0, -235}, {640, 40}, "", 28, pal::kGoldText);
  wired.winMark->object().setActive(false);
  recordsPanel(s, canvas);
}

}  // namespace scenes
