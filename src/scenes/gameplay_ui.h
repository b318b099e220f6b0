#pragma once
#include "scenes/build.h"

class UIHandler;
class GameHandler;

namespace scenes {
// The gameplay scene's canvas "UiCanvas": panels, timing bars, coin counter, level display,
// popups, and their wiring into the level-flow object and the battle controller.
SceneObject& buildGameplayUi(eng::Scene& s, UIHandler& ui, GameHandler& game);
// Where the timing bars stand: their centre's height above the canvas centre, in canvas units.
// Below the fighters, so that no bar hides a head and the thumb is close.
inline constexpr float kTimingBarY = -410;
// The fight HUD's places (centres, canvas units from the canvas centre, y up); each piece has
// its own, so none covers another.
inline constexpr float kClapTextX = -110, kClapTextY = 290;
inline constexpr float kPopupX = 235, kPopupY = 290;
inline constexpr float kBossBarTop = -262;       // from the top of the canvas
inline constexpr float kProgressHintTop = -222;  // under the level display, from the top
inline constexpr float kStampY = -228;
inline constexpr float kShieldLineY = -510;
// The start panel's stack above the banner: the start button, the row of mode buttons, WEAPONS.
inline constexpr float kStartButtonY = -270, kModeRowY = -383, kWeaponsY = -488;
// The groups of rows that keep their share of a taller canvas's height (keepShareOfHeight): the
// start panel's title and level, and its stack of buttons.
inline constexpr float kStartTitleGroupY = 260, kStartStackY = -371;
// The lose panel: its card (the title and the level), and RETRY with the plate of lines under it.
inline constexpr float kRetryY = -240, kLoseRecordsY = -408;
inline constexpr float kLoseCardGroupY = 420, kLoseRetryGroupY = -420;
// The win panel: its title, level and results, and its buttons with the unlock line.
inline constexpr float kWinTitleGroupY = 420, kWinButtonsGroupY = -420;
// The bar's headline (ATTACK!, DEFEND!), a child of every bar before its needle, and the shield
// mark's x beside DEFEND! (the bar's units, at the headline's height).
inline constexpr int kBarHeadlineChild = 6;
inline constexpr float kShieldMarkX = -140;
// A timing bar: its zone images placed from the judgement table, the needle at child 7 of an
// attack bar and 8 of a defence bar, then the zone edge marks and, last, the flash.
// Named "AttackBar0" to "DefenceBar2" after a prefix.
SceneObject& buildTimingBar(eng::Scene& s, SceneObject& canvas, bool attack, int index,
                            const std::string& prefix = "");
}  // namespace scenes
