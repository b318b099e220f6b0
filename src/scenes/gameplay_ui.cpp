#include "scenes/gameplay_ui.h"

#include "battle/game_handler.h"
#include "battle/judgement.h"
#include "data/palette.h"
#include "data/weapons.h"
#include "level/ui_handler.h"
#include "platform/anim/anim.h"
#include "scenes/daily_panel.h"
#include "scenes/duel_presentation.h"
#include "scenes/mode_row.h"
#include "scenes/mute_button.h"
#include "scenes/practice_yard.h"
#include "scenes/records_ui.h"
#include "scenes/screen_effects.h"
#include "scenes/settings.h"
#include "scenes/shop.h"
#include "scenes/vibration_button.h"

namespace scenes {

namespace {

// Outlines of the headline texts, in canvas units.
constexpr float kHeadlineOutline = 5, kSmallOutline = 4;

constexpr float kBarWidth = battle::kNeedleMax - battle::kNeedleMin;
constexpr float kBarHeight = 56;

// A zone of a bar from needle x lo to hi, drawn over the bar's full height.
SceneObject& zone(eng::Scene& s, SceneObject& bar, const std::string& name, float lo, float hi,
                  Color c, float h) {
  SceneObject& z = rect(s, &bar, name, {0.5f, 0.5f}, {(lo + hi) / 2, 0}, {hi - lo, h});
  image(z, sprite("rect"), c);
  return z;
}

std::shared_ptr<const eng::AnimatorAsset> needleSweep(int needleChild) {
  auto clip = std::make_shared<eng::AnimClip>();
  clip->name = "Sweep";
  clip->loop = true;
  clip->length = 2 * battle::kSweepSeconds;
  // Appended rather than "#" + to_string(...): GCC 12 at -O3 reports a false overlap (-Wrestrict)
  // when a one-letter literal is inserted in front of a temporary string.
  clip->curves.push_back({std::string("#").append(std::to_string(needleChild)),
                          eng::AnimProperty::AnchoredX,
                          {{0, battle::kNeedleMin},
                           {battle::kSweepSeconds, battle::kNeedleMax},
                           {clip->length, battle::kNeedleMin}}});
  auto a = std::make_shared<eng::AnimatorAsset>();
  eng::AnimState st;
  st.name = "Sweep";
  st.clip = clip;
  a->states.push_back(st);
  a->entry = "Sweep";
  return a;
}

SceneObject& panelText(eng::Scene& s, SceneObject& parent, const std::string& name, Vec2 anchor,
                       Vec2 pos, Vec2 size, const std::string& str, float fontSize,
                       Color color = pal::kTextLight, float outline = 0) {
  SceneObject& o = rect(s, &parent, name, anchor, pos, size);
  text(o, str, fontSize, color).outlineWidth = outline;
  return o;
}

// The defence bar's mark: a heater shield (a rounded top and a pointed foot, the emblem's
// shield), drawn in layers from the light rim in to the blue face and a gold boss. One child
// of the bar, so the needle keeps its index.
void shieldMark(eng::Scene& s, SceneObject& bar, Vec2 at) {
  SceneObject& mark = rect(s, &bar, "ShieldIcon", {0.5f, 0.5f}, at, {56, 56});
  const std::pair<float, Color> layers[] = {
      {0, pal::kShieldRim}, {3, pal::kShieldEdge}, {6, pal::kShieldIcon}};
  for (const auto& [inset, color] : layers) {
    image(rect(s, &mark, "Top", {0.5f, 0.5f}, {0, 6 - inset * 0.3f},
               {44 - 2 * inset, 34 - 2 * inset}),
          sprite("rounded"), color)
        .raycastTarget = false;
    SceneObject& foot =
        rect(s, &mark, "Foot", {0.5f, 0.5f}, {0, -4}, {31 - 2 * inset, 31 - 2 * inset});
    foot.transform().setLocalEulerAngles({0, 0, 45});
    image(foot, sprite("rect"), color).raycastTarget = false;
  }
  image(rect(s, &mark, "Boss", {0.5f, 0.5f}, {0, 3}, {12, 12}), sprite("circle"), pal::kShieldBoss)
      .raycastTarget = false;
}

}  // namespace

SceneObject& buildTimingBar(eng::Scene& s, SceneObject& canvas, bool attack, int index,
                            const std::string& prefix) {
  const battle::BarWindows& w =
      attack ? battle::attackWindows(index) : battle::defenceWindows(index);
  std::string name =
      prefix + std::string(attack ? "AttackBar" : "DefenceBar") + std::to_string(index);
  SceneObject& bar =
      rect(s, &canvas, name, {0.5f, 0.5f}, {0, kTimingBarY}, {kBarWidth, kBarHeight});
  // Children 0 to 6 (and 7 on a defence bar) are the bar's look, then the needle; the marks and
  // the flash come after it, so the needle keeps its place.
  image(rect(s, &bar, "Frame", {0.5f, 0.5f}, {0, 0}, {kBarWidth + 10, kBarHeight + 16}),
        sprite("rounded"), pal::kBarFrame);
  zone(s, bar, "Wrong", battle::kNeedleMin, battle::kNeedleMax, pal::kBarWrong, kBarHeight);
  zone(s, bar, "Right", w.right.lo.value, w.right.hi.value, pal::kBarRight, kBarHeight);
  zone(s, bar, "Perfect", w.perfect.lo.value, w.perfect.hi.value, pal::kBarPerfect, kBarHeight);
  image(rect(s, &bar, "CapL", {0.5f, 0.5f}, {battle::kNeedleMin - 9, 0}, {14, kBarHeight + 20}),
        sprite("rounded"), pal::kBarCap);
  image(rect(s, &bar, "CapR", {0.5f, 0.5f}, {battle::kNeedleMax + 9, 0}, {14, kBarHeight + 20}),
        sprite("rounded"), pal::kBarCap);
  panelText(s, bar, "Label", {0.5f, 0.5f}, {0, 62}, {kBarWidth, 50}, attack ? "ATTACK!" : "DEFEND!",
            38, attack ? pal::kAttackLabel : pal::kDefendLabel, kHeadlineOutline);
  // Beside the headline, so that it reads as "shield up: DEFEND!".
  if (!attack) shieldMark(s, bar, {kShieldMarkX, 62});
  SceneObject& needle =
      rect(s, &bar, "Needle", {0.5f, 0.5f}, {battle::kNeedleMin, 0}, {8, kBarHeight + 28});
  image(needle, sprite("rect"), pal::kNeedle);
  int needleChild = attack ? battle::kAttackNeedleChild : battle::kDefenceNeedleChild;
  // Marks that tell the zones apart without their colours: the gold window's edges are bright
  // lines that stand out across the frame like notches, the green window's edges dark lines.
  for (float x : {w.perfect.lo.value, w.perfect.hi.value})
    image(rect(s, &bar, "PerfectEdge", {0.5f, 0.5f}, {x, 0}, {4, kBarHeight + 24}), sprite("rect"),
          pal::kBarPerfectEdge);
  for (float x : {w.right.lo.value, w.right.hi.value})
    image(rect(s, &bar, "RightEdge", {0.5f, 0.5f}, {x, 0}, {2, kBarHeight}), sprite("rect"),
          pal::kBarRightEdge);
  // The flash of a judged press, drawn only by the duel's presentation.
  image(rect(s, &bar, "Flash", {0.5f, 0.5f}, {0, 0}, {kBarWidth + 10, kBarHeight + 16}),
        sprite("rounded"), pal::kBarFlash)
      .raycastTarget = false;
  auto& anim = bar.add<eng::AnimationController>();
  anim.asset = needleSweep(needleChild);
  bar.setActive(false);
  return bar;
}

namespace {

SceneObject& buildCanvas(eng::Scene& s) {
  SceneObject& canvas = s.create("UiCanvas");
  canvas.add<eng::RectTransform>();
  auto& scaler = canvas.add<eng::CanvasScaler>();
  // Fitted to the width: the play area is never wider than 9:16, so the rows that span the
  // screen (the level display with its stage images, the title panel) keep their 720 units on
  // a taller phone, which gives the extra height to the scene between.
  scaler.matchWidthOrHeight = 0.0f;
  canvas.add<eng::Canvas>();
  return canvas;
}

// Level-progress display: fifteen markers and two stage images.
SceneObject& buildLevelDisplay(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& display = rect(s, &canvas, "LevelDisplay", {0.5f, 1}, {0, -150}, {600, 80});
  for (int i = 0; i < 15; ++i)
    image(rect(s, &display, "Marker" + std::to_string(i + 1), {0.5f, 0.5f}, {-252 + i * 36.0f, 0},
               {26, 26}),
          sprite("circle"), pal::kMarkerIdle);
  image(rect(s, &display, "StageCurrent", {0.5f, 0.5f}, {-300, 0}, {54, 54}), sprite("Stage_0"));
  image(rect(s, &display, "StageNext", {0.5f, 0.5f}, {300, 0}, {54, 54}), sprite("Stage_1"));
  addProgressMarks(s, display);
  ui.UI_Level_Display = &display;
  for (int i = 0; i < 4; ++i)
    ui.Display_levels_Current_Next[static_cast<size_t>(i)] = sprite("Stage_" + std::to_string(i));
  return display;
}

// The timing bars.
void buildTimingBars(eng::Scene& s, SceneObject& canvas, GameHandler& game) {
  for (int i = 0; i < 3; ++i)
    game.UIAttackBar[static_cast<size_t>(i)] = &buildTimingBar(s, canvas, true, i);
  for (int i = 0; i < 3; ++i)
    game.UIDefenceBar[static_cast<size_t>(i)] = &buildTimingBar(s, canvas, false, i);
}

// Returns the perfect-hit popup.
// Judgement text, perfect-hit popup, boss health bar.
SceneObject& buildDuelTexts(eng::Scene& s, SceneObject& canvas, UIHandler& ui, GameHandler& game) {
  SceneObject& clap = panelText(s, canvas, "ClapText", {0.5f, 0.5f}, {kClapTextX, kClapTextY},
                                {440, 90}, "Perfect Hit!", 64, pal::kGoldText, kHeadlineOutline);
  clap.transform().setLocalScale({0, 0, 0});
  game.Clap_txt = &clap;
  SceneObject& popup =
      rect(s, &canvas, "PerfectPopup", {0.5f, 0.5f}, {kPopupX, kPopupY}, {230, 115});
  image(popup, sprite("star"), pal::kGoldStar);
  panelText(s, popup, "PerfectLabel", {0.5f, 0.5f}, {0, 14}, {210, 38}, "PERFECT", 30,
            pal::kTextOnStar);
  SceneObject& gift = panelText(s, popup, "GiftCoinText", {0.5f, 0.5f}, {0, -23}, {150, 38}, "+25",
                                30, pal::kTextOnStar);
  game.Gift_Coin_txt = gift.get<eng::Text>();
  popup.transform().setLocalScale({0, 0, 0});
  SceneObject& boss = rect(s, &canvas, "BossHealthBar", {0.5f, 1}, {0, kBossBarTop}, {460, 40});
  image(rect(s, &boss, "Back", {0.5f, 0.5f}, {0, 0}, {470, 50}), sprite("rounded"),
        pal::kBossBarBack);
  auto& fillImg = image(rect(s, &boss, "Fill", {0.5f, 0.5f}, {0, 0}, {450, 32}), sprite("rect"),
                        pal::kBossBarFill);
  fillImg.filled = true;
  panelText(s, boss, "BossLabel", {0.5f, 0.5f}, {0, 46}, {300, 40}, "BOSS", 32, pal::kBossLabel,
            kSmallOutline);
  boss.setActive(false);
  ui.BossHealthBar = &boss;
  return popup;
}

// The start panel, with the plates whose words fade with them.
struct StartPanel {
  SceneObject& root;
  SceneObject* title = nullptr;
  SceneObject* button = nullptr;
  SceneObject* gear = nullptr;
};

// Start panel: every child has an image; the last carries the level text.
StartPanel buildStartPanel(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  StartPanel p{fill(s, &canvas, "StartPanel")};
  SceneObject& start = p.root;
  image(fill(s, &start, "StartShade"), sprite("rect"), pal::kStartShade).raycastTarget = false;
  SceneObject& title = *(p.title = &rect(s, &start, "Title", {0.5f, 0.5f}, {0, 330}, {620, 150}));
  image(title, sprite("rounded"), pal::kPlate);
  // The title's words sit on a child of the plate and fade with it (the start panel's fade
  // walks the plates).
  text(fill(s, &title, "TitleText"), "RELIC SKIRMISH", 62, pal::kGoldText);
  SceneObject& startButton =
      *(p.button = &button(s, &start, "StartButton", {0.5f, 0.5f}, {0, kStartButtonY}, {420, 110},
                           "TAP TO FIGHT", pal::kButtonGo));
  startButton.get<eng::Button>()->addListener([&ui] { ui.StartTheGame(); });
  practiceButton(s, buildModeRow(s, start));
  addDailyButton(s, ui);
  // Tagged with the pre-run menu, so it goes the moment the run starts.
  // The gear first, so that no gap is left where a device that cannot vibrate hides its switch.
  p.gear = &settingsButton(s, start, {0, 1}, {62, -62});
  p.gear->setTag("menu");
  muteButton(s, start, {0, 1}, {150, -62}).setTag("menu");
  vibrationButton(s, start, {0, 1}, {238, -62}).setTag("menu");
  SceneObject& startLevel = rect(s, &start, "StartLevelText", {0.5f, 0.5f}, {0, 190}, {300, 70});
  image(startLevel, sprite("rounded"), pal::kLevelPlate);
  text(startLevel, "LEVEL 1", 40, pal::kTextLight);
  keepShareOfHeight(title, kStartTitleGroupY);
  keepShareOfHeight(startLevel, kStartTitleGroupY);
  keepShareOfHeight(startButton, kStartStackY);
  return p;
}

// The pre-run menu, under the modes: the start panel's buttons stand in one stack above the
// banner, so no band of empty ground opens between them on a tall phone.
SceneObject& buildMenu(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& menu = rect(s, &canvas, "Menu", {0.5f, 0.5f}, {0, kWeaponsY}, {240, 80});
  menu.setTag("menu");
  keepShareOfHeight(menu, kStartStackY);
  button(s, &menu, "WeaponRoomButton", {0.5f, 0.5f}, {0, 0}, {240, 80}, "WEAPONS",
         pal::kButtonSecondary)
      .get<eng::Button>()
      ->addListener([&ui] { ui.LoadWeaponRoom(); });
  return menu;
}

// Lose panel: child 3 carries the level text. Its card hangs under the shade, so it is drawn
// behind the title, the button and the text without taking a child's place.
SceneObject& buildLosePanel(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& lose = fill(s, &canvas, "LosePanel");
  SceneObject& loseShade = fill(s, &lose, "LoseShade");
  image(loseShade, sprite("rect"), pal::kPanelDim);
  // It frames the title and the level, above the fallen hero, who stays in sight.
  SceneObject& card = rect(s, &loseShade, "LoseCard", {0.5f, 0.5f}, {0, 215}, {600, 290});
  image(card, sprite("rounded"), pal::kCard).raycastTarget = false;
  SceneObject& title = panelText(s, lose, "LoseTitle", {0.5f, 0.5f}, {0, 260}, {600, 120},
                                 "DEFEATED", 84, pal::kDangerText);
  SceneObject& retry = button(s, &lose, "RetryButton", {0.5f, 0.5f}, {0, kRetryY}, {380, 110},
                              "RETRY", pal::kButtonRetry);
  retry.get<eng::Button>()->addListener([&ui] { ui.RetryLevel(); });
  SceneObject& level =
      panelText(s, lose, "LoseLevelText", {0.5f, 0.5f}, {0, 150}, {400, 70}, "Level 1", 44);
  for (SceneObject* row : {&card, &title, &level}) keepShareOfHeight(*row, kLoseCardGroupY);
  keepShareOfHeight(retry, kLoseRetryGroupY);
  lose.setActive(false);
  return lose;
}

// Win panel: results list, the weapon offer at child 3, the buttons, the unlock progress and,
// last, the level text. The title, the level and the results stack under the level display,
// clear of its markers.
SceneObject& buildWinPanel(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& win = fill(s, &canvas, "WinPanel");
  image(fill(s, &win, "WinShade"), sprite("rect"), pal::kPanelDim);
  panelText(s, win, "WinTitle", {0.5f, 0.5f}, {0, 395}, {600, 120}, "VICTORY!", 84, pal::kGoldText);
  SceneObject& list = rect(s, &win, "Results", {0.5f, 0.5f}, {0, 120}, {520, 300});
  image(list, sprite("rounded"), pal::kPlate);
  const char* labels[5] = {"RESULTS", "Perfect hits", "Level reward", "Perfect reward", "Total"};
  const char* names[5] = {"ResultHeader", "ResultPerfectHits", "ResultBaseReward",
                          "ResultPerfectReward", "ResultTotal"};
  for (int i = 0; i < 5; ++i) {
    float y = 110 - i * 55.0f;
    if (i > 0) {
      SceneObject& label = panelText(s, list, std::string(names[i]) + "Label", {0.5f, 0.5f},
                                     {-90, y}, {300, 50}, labels[i], 32);
      label.get<eng::Text>()->align = eng::Text::Align::Left;
    }
    SceneObject& entry = panelText(
        s, list, names[i], {0.5f, 0.5f}, i == 0 ? Vec2(0, y) : Vec2(150, y), {200, 50},
        i == 0 ? labels[0] : "+0", i == 4 ? 40 : 32, i == 4 ? pal::kGoldText : pal::kTextLight);
    ui.WinListElemets[static_cast<size_t>(i)] = &entry;
  }
  // The weapon offer: child 0 shows the offered weapon's icon.
  SceneObject& offer = rect(s, &win, "WeaponOfferButton", {0.5f, 0.5f}, {180, -120}, {220, 150});
  image(offer, sprite("rounded"), pal::kWinOfferPlate);
  offer.add<eng::Button>().addListener([&ui] { ui.ShowAdForWeapon(); });
  image(rect(s, &offer, "OfferIcon", {0.5f, 0.5f}, {0, 18}, {100, 100}), sprite("Axe_3"));
  panelText(s, offer, "OfferLabel", {0.5f, 0.5f}, {0, -44}, {200, 40}, "FREE!", 30, pal::kGoldText);
  button(s, &win, "NextLevelButton", {0.5f, 0.5f}, {0, -330}, {420, 110}, "NEXT LEVEL",
         pal::kButtonGo)
      .get<eng::Button>()
      ->addListener([&ui] { ui.Nextlevel(); });
  button(s, &win, "WeaponRoomButton", {0.5f, 0.5f}, {-180, -120}, {220, 100}, "WEAPONS",
         pal::kButtonSecondary)
      .get<eng::Button>()
      ->addListener([&ui] { ui.LoadWeaponRoom(); });
  // The unlock line: the label, the share as the game writes it, and a thin bar filled to it.
  SceneObject& unlock = rect(s, &win, "Unlock", {0.5f, 0.5f}, {0, -460}, {440, 60});
  image(unlock, sprite("rounded"), pal::kPlate);
  panelText(s, unlock, "UnlockLabel", {0.5f, 0.5f}, {-150, 0}, {120, 50}, "Unlock", 30);
  panelText(s, unlock, "UnlockText", {0.5f, 0.5f}, {160, 0}, {100, 50}, "%0", 32, pal::kGoldText);
  SceneObject& unlockBar = rect(s, &unlock, "UnlockBar", {0.5f, 0.5f}, {10, 0}, {170, 16});
  image(unlockBar, sprite("rounded"), pal::kNightCover);
  auto& unlockFill = image(rect(s, &unlockBar, "UnlockFill", {0.5f, 0.5f}, {0, 0}, {166, 12}),
                           sprite("rect"), pal::kGoldText);
  unlockFill.filled = true;
  unlockFill.setFillAmount(0);
  ui.Weapon = &unlock;
  panelText(s, win, "WinLevelText", {0.5f, 0.5f}, {0, 305}, {400, 70}, "LEVEL 1", 44);
  // The title, the level and the results go up with the top of a taller screen, the buttons
  // and the unlock line down with its foot; the hero takes the room between.
  for (eng::Transform* t : win.transform().children())
    if (auto* r = t->object().get<eng::RectTransform>(); r && r->anchorMin == r->anchorMax)
      keepShareOfHeight(t->object(),
                        r->anchoredPosition().y > 0 ? kWinTitleGroupY : kWinButtonsGroupY);
  win.setActive(false);
  return win;
}

// Coin counter, above the panels so that its count-up shows over the results: the text, an icon,
// and the nine coins of the reward burst, hidden until they fly in from the middle of the screen.
SceneObject& buildCoinCounter(eng::Scene& s, SceneObject& canvas) {
  SceneObject& coins = rect(s, &canvas, "CoinCounter", {1, 1}, {-140, -60}, {230, 70});
  image(coins, sprite("rounded"), pal::kPlate);
  SceneObject& coinText =
      panelText(s, coins, "CoinText", {0.5f, 0.5f}, {25, 0}, {160, 60}, "0", 40, pal::kGoldText);
  coinText.get<eng::Text>()->align = eng::Text::Align::Right;
  image(rect(s, &coins, "CoinIcon", {0.5f, 0.5f}, {-80, 0}, {50, 50}), sprite("coin"));
  for (int i = 0; i < 9; ++i) {
    float a = i * 0.7f;
    SceneObject& c =
        rect(s, &coins, "RewardCoin" + std::to_string(i + 1), {0.5f, 0.5f},
             {-220 + 60 * std::cos(a) - i * 12.0f, -520 + 70 * std::sin(a * 1.3f)}, {46, 46});
    image(c, sprite("coin"));
    c.transform().setLocalScale({0, 0, 0});
  }
  return coins;
}

// The loading cover, faded in before the weapon room loads.
void buildLoadingCover(eng::Scene& s, SceneObject& canvas, UIHandler& ui) {
  SceneObject& loading = fill(s, &canvas, "LoadingScreen");
  auto& cover = image(loading, sprite("rect"), pal::withAlpha(pal::kNightCover, 0));
  cover.raycastTarget = false;
  ui.LoadingScreen = &loading;
}

// The duel's presentation: the verdict stamp, the shield's line and the first level's hint
// in places of their own, the impact sparks, and the behaviour that draws them.
void buildDuelPresentation(eng::Scene& s, SceneObject& canvas, GameHandler& game,
                           const StartPanel& start) {
  SceneObject& stamp = panelText(s, canvas, "VerdictStamp", {0.5f, 0.5f}, {0, kStampY}, {520, 70},
                                 "", 56, pal::kGoldText, kHeadlineOutline);
  SceneObject& shieldLine =
      panelText(s, canvas, "ShieldLine", {0.5f, 0.5f}, {0, kShieldLineY}, {680, 50},
                "Only a gold hit breaks the shield!", 30, pal::kGoldText, kSmallOutline);
  SceneObject& hint =
      panelText(s, canvas, "TapHint", {0.5f, 0.5f}, {0, kStampY}, {680, 60},
                "Tap when the needle is in the green", 34, pal::kTextLight, kSmallOutline);
  SceneObject& progressHint =
      panelText(s, canvas, "ProgressHint", {0.5f, 1}, {0, kProgressHintTop}, {560, 44},
                "coin: a shop \u00b7 star: a boss", 30, pal::kTextLight, kSmallOutline);
  SceneObject& fx = s.create("DuelPresentation");
  auto& show = fx.add<DuelPresentation>();
  for (int i = 0; i < 3; ++i) {
    show.bars[static_cast<size_t>(i)] = game.UIAttackBar[static_cast<size_t>(i)];
    show.bars[static_cast<size_t>(3 + i)] = game.UIDefenceBar[static_cast<size_t>(i)];
  }
  show.stamp = &stamp;
  show.shieldLine = &shieldLine;
  show.hint = &hint;
  show.progressHint = &progressHint;
  SceneObject& sparks = s.create("ImpactSparks");
  auto& ps = sparks.add<eng::ParticleSystem>();
  ps.configure({.looping = false,
                .duration = 0.05f,
                .rate = 0,
                .burst = 18,
                .lifetime = 0.35f,
                .startSpeed = 5,
                .startSize = 0.07f,
                .gravity = {0, -9, 0},
                .boxSize = {0.1f, 0.1f, 0.1f},
                .direction = {0, 0.6f, 0},
                .spread = 1.2f});
  show.sparks = &ps;
  show.fadeWith = {{&start.title->child(0), start.title->get<eng::Image>()},
                   {&start.button->child(0), start.button->get<eng::Image>()}};
}

}  // namespace

// One builder a panel, called in the order the canvas holds them (later ones draw over earlier
// ones).
SceneObject& buildGameplayUi(eng::Scene& s, UIHandler& ui, GameHandler& game) {
  SceneObject& canvas = buildCanvas(s);
  SceneObject& display = buildLevelDisplay(s, canvas, ui);
  buildTimingBars(s, canvas, game);
  SceneObject& popup = buildDuelTexts(s, canvas, ui, game);
  StartPanel start = buildStartPanel(s, canvas, ui);
  SceneObject& menu = buildMenu(s, canvas, ui);
  SceneObject& lose = buildLosePanel(s, canvas, ui);
  SceneObject& win = buildWinPanel(s, canvas, ui);
  buildShopPanel(s, canvas);
  buildDailyPanel(s, canvas, ui);
  SceneObject& coins = buildCoinCounter(s, canvas);
  ui.UiElemets = {&lose, &win, &start.root, &coins, &popup};
  addResultEffects(s, canvas, ui);
  buildRecordsUi(s, canvas);
  buildLoadingCover(s, canvas, ui);
  buildDuelPresentation(s, canvas, game, start);
  buildSettings(s, canvas, *start.gear);
  // Last, so that it lies over everything while it is open.
  buildPracticeYard(s, canvas, {&start.root, &menu, &display, &coins});
  return canvas;
}

}  // namespace scenes
