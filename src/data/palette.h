#pragma once
// The game's colours, named by what they are for. The scenes and the game code take every colour
// from here, so that one role has one value (a gold is the same gold on every screen) and a
// change of look is made in one file. The front end keeps its own few drawing colours.
#include "platform/core/math.h"

namespace pal {

using eng::Color;

// The same colour with another opacity.
constexpr Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Neutral: white as a tint that leaves a sprite or a text as it is, and no colour at all.
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kClear{0, 0, 0, 0};
// White drawn at no opacity: a sprite or text kept in place but not seen.
inline constexpr Color kHiddenTint{1, 1, 1, 0};

// ---- Screens ----

// Text.
inline constexpr Color kTextLight = kWhite;
// Headlines, counts and rewards: the one gold of the screens.
inline constexpr Color kGoldText{1, 0.82f, 0.25f, 1};
// The star of a perfect hit.
inline constexpr Color kGoldStar{1, 0.85f, 0.25f, 1};
// Dark text on a gold plate or a gold star.
inline constexpr Color kTextOnGold{0.3f, 0.16f, 0.05f, 1};
inline constexpr Color kTextOnStar{0.35f, 0.18f, 0.05f, 1};
inline constexpr Color kDangerText{1, 0.4f, 0.35f, 1};
inline constexpr Color kHintText{0.85f, 0.82f, 0.9f, 1};

// Panels and plates.
inline constexpr Color kPanelDim{0.05f, 0.05f, 0.1f, 0.55f};
inline constexpr Color kPlate{0.12f, 0.1f, 0.16f, 0.85f};
inline constexpr Color kCard{0.1f, 0.08f, 0.14f, 0.9f};
// A card that a whole screen of text sits on (the records): nothing of the panel under it shows
// through.
inline constexpr Color kOverlayCard{0.1f, 0.08f, 0.14f, 0.985f};
inline constexpr Color kStartShade{0.02f, 0.02f, 0.06f, 0.25f};
inline constexpr Color kLevelPlate{0.3f, 0.2f, 0.1f, 0.85f};
// The cover faded in while a scene loads, and the track of a thin progress bar.
inline constexpr Color kNightCover{0.05f, 0.04f, 0.08f, 1};
// The installed web app's colours (read by the browser build's CMake into its manifest and
// page): the splash and page behind the game are the loading cover, the browser's bars the
// switches' dark plate.
inline constexpr Color kAppBackground{0.05f, 0.04f, 0.08f, 1};
inline constexpr Color kAppTheme{0.12f, 0.1f, 0.16f, 1};

// Buttons.
inline constexpr Color kButtonGo{0.2f, 0.7f, 0.3f, 1};
inline constexpr Color kButtonSecondary{0.2f, 0.45f, 0.85f, 1};
// A second try is an invitation, not a warning: warm amber rather than the red of danger.
inline constexpr Color kButtonRetry{0.95f, 0.58f, 0.16f, 1};
inline constexpr Color kCheck{0.3f, 0.95f, 0.35f, 1};

// The timing bars' zones, which the verdict stamps share, and the bars' parts.
inline constexpr Color kBarWrong{0.85f, 0.18f, 0.16f, 1};
inline constexpr Color kBarRight{0.2f, 0.78f, 0.3f, 1};
inline constexpr Color kBarPerfect{1, 0.8f, 0.15f, 1};
inline constexpr Color kBarFrame{0.08f, 0.06f, 0.1f, 0.9f};
inline constexpr Color kBarCap{0.3f, 0.25f, 0.3f, 1};
inline constexpr Color kBarRightEdge{0.1f, 0.06f, 0.1f, 1};
inline constexpr Color kBarPerfectEdge{1, 0.97f, 0.85f, 1};
inline constexpr Color kNeedle = kWhite;
inline constexpr Color kBarFlash = kWhite;
inline constexpr Color kAttackLabel{1, 0.9f, 0.6f, 1};
inline constexpr Color kDefendLabel{0.7f, 0.85f, 1, 1};
// The defence bar's shield mark: a light rim and a dark edge, so one of them stands out on any
// scene, around the blue face and its gold boss.
inline constexpr Color kShieldIcon{0.5f, 0.7f, 1, 1};
inline constexpr Color kShieldRim{0.96f, 0.97f, 1, 1};
inline constexpr Color kShieldEdge{0.08f, 0.1f, 0.2f, 1};
inline constexpr Color kShieldBoss{1, 0.82f, 0.3f, 1};

// The duel's sparks: a hit's, and a blocked blow's.
inline constexpr Color kSparkHit{1, 0.75f, 0.3f, 1};
inline constexpr Color kSparkBlock{0.85f, 0.92f, 1, 1};

// The level-progress row.
inline constexpr Color kMarkerIdle{0.55f, 0.55f, 0.6f, 1};
inline constexpr Color kMarkerPassed{1, 0.99f, 0.14f, 1};
inline constexpr Color kMarkerCurrentFlash{0.55f, 1, 0.24f, 1};
inline constexpr Color kMarkerBoss{1, 0.32f, 0.28f, 1};
inline constexpr Color kStageNumber{0.16f, 0.1f, 0.06f, 1};

// The boss's health bar.
inline constexpr Color kBossBarBack{0.1f, 0.05f, 0.05f, 0.9f};
inline constexpr Color kBossBarFill{0.85f, 0.12f, 0.12f, 1};
inline constexpr Color kBossLabel{1, 0.85f, 0.8f, 1};

// The win panel's weapon offer and the reward's flash.
inline constexpr Color kWinOfferPlate{0.35f, 0.25f, 0.5f, 1};
inline constexpr Color kRewardFlash{1, 0.9f, 0.5f, 1};

// The shop panel.
inline constexpr Color kShopPanel{0.14f, 0.11f, 0.2f, 0.96f};
inline constexpr Color kShopOfferPlate{0.32f, 0.24f, 0.48f, 1};
inline constexpr Color kPricePill{0.08f, 0.06f, 0.1f, 0.9f};
// An offer the player cannot pay: its price, its plate and its icon, and the refusal.
inline constexpr Color kPriceShort{1, 0.32f, 0.28f, 1};
inline constexpr Color kPlateShort{0.2f, 0.16f, 0.28f, 1};
inline constexpr Color kIconShort{0.6f, 0.6f, 0.65f, 1};
inline constexpr Color kRefusalText{1, 0.45f, 0.4f, 1};
inline constexpr Color kRefusalBack{0.08f, 0.05f, 0.08f, 0.92f};

// The sound button: its round plate, the speaker, and the cross drawn when muted.
inline constexpr Color kMutePlate{0.12f, 0.1f, 0.16f, 0.8f};
inline constexpr Color kSpeaker{0.95f, 0.95f, 0.98f, 1};
inline constexpr Color kMutedCross{1, 0.42f, 0.38f, 1};
// The vibration switch beside it, drawn as its pair: the same plate and cross, a phone in the
// speaker's white with a dark screen.
inline constexpr Color kVibrationPlate = kMutePlate;
inline constexpr Color kPhoneBody = kSpeaker;
inline constexpr Color kPhoneScreen = withAlpha(kMutePlate, 1);
inline constexpr Color kVibrationCross = kMutedCross;
// The gear beside them, and the settings panel's switches (lit when on) and calibration bar.
inline constexpr Color kGearPlate = kMutePlate;
inline constexpr Color kGear = kSpeaker;
inline constexpr Color kGearHole = withAlpha(kGearPlate, 1);
inline constexpr Color kSettingsCard = withAlpha(kCard, 1);
inline constexpr Color kToggleOn = kButtonGo;
inline constexpr Color kToggleOff{0.36f, 0.33f, 0.42f, 1};
inline constexpr Color kSettingsLabel = kTextLight;
inline constexpr Color kSettingsNote = kHintText;
inline constexpr Color kCalibrationTrack{0.22f, 0.2f, 0.28f, 1};
inline constexpr Color kCalibrationMark = kBarPerfect;
inline constexpr Color kCalibrationFlash{1, 0.95f, 0.7f, 1};

// The practice yard: its option buttons, chosen and not; its strip of taps and the strip's
// centre line; and the training dummy (straw on a post, a sackcloth head, a painted target).
inline constexpr Color kPracticeOptionOn{0.95f, 0.55f, 0.15f, 1};
inline constexpr Color kPracticeOptionOff{0.26f, 0.21f, 0.36f, 1};
inline constexpr Color kPracticeStrip{0.08f, 0.06f, 0.1f, 0.85f};
inline constexpr Color kPracticeStripCentre = kBarPerfect;
inline constexpr Color kPracticeStripTick{0.45f, 0.42f, 0.5f, 1};
namespace dummy {
inline constexpr Color kPost{0.42f, 0.28f, 0.16f, 1}, kStraw{0.86f, 0.74f, 0.42f, 1},
    kSack{0.72f, 0.6f, 0.42f, 1}, kRope{0.5f, 0.36f, 0.2f, 1}, kTarget{0.8f, 0.18f, 0.14f, 1},
    kTargetRing{0.95f, 0.92f, 0.85f, 1}, kBase{0.32f, 0.3f, 0.3f, 1};
}  // namespace dummy

// The weapon room's screen.
inline constexpr Color kTabOn{0.95f, 0.55f, 0.15f, 1};
inline constexpr Color kTabOff{0.26f, 0.21f, 0.36f, 1};
inline constexpr Color kWeaponPlate{0.3f, 0.25f, 0.42f, 1};
inline constexpr Color kEquippedPlate{0.62f, 0.42f, 0.16f, 1};
inline constexpr Color kCheckBadge = kGoldText;
inline constexpr Color kLockBody{0.86f, 0.7f, 0.3f, 1};
inline constexpr Color kLockShackle{0.72f, 0.74f, 0.8f, 1};
inline constexpr Color kIconLocked{0.62f, 0.6f, 0.68f, 1};

// Sprites: the coin's face and rim; the stage badges of the level-progress row (sun ruins,
// jungle, snow, dusk) and their rim.
inline constexpr Color kCoinFace{1, 0.82f, 0.2f, 1};
inline constexpr Color kCoinRim{0.85f, 0.55f, 0.05f, 1};
inline constexpr Color kStages[4] = {
    {0.95f, 0.75f, 0.35f, 1}, {0.35f, 0.75f, 0.4f, 1}, {0.8f, 0.9f, 1, 1}, {0.7f, 0.45f, 0.75f, 1}};
inline constexpr Color kStageRim = kWhite;

// The weapon icons: the colours their heads are drawn in, and their outline.
namespace icon {
inline constexpr Color kSteel{0.8f, 0.83f, 0.9f, 1}, kBright{0.9f, 0.95f, 1, 1},
    kBronze{0.85f, 0.58f, 0.32f, 1}, kGold{1, 0.82f, 0.3f, 1}, kIron{0.62f, 0.63f, 0.68f, 1},
    kBlue{0.55f, 0.72f, 1, 1}, kRed{0.95f, 0.42f, 0.35f, 1}, kJade{0.45f, 0.88f, 0.62f, 1},
    kViolet{0.78f, 0.58f, 1, 1}, kDark{0.5f, 0.52f, 0.62f, 1}, kWood{0.78f, 0.58f, 0.38f, 1},
    kPink{0.98f, 0.55f, 0.82f, 1}, kCyan{0.45f, 0.92f, 0.98f, 1}, kMoon{0.98f, 0.95f, 0.62f, 1},
    kLime{0.66f, 0.98f, 0.45f, 1};
inline constexpr Color kOutline{0.16f, 0.12f, 0.1f, 1};
// The grips and shafts: wood, and dark metal on the staves.
inline constexpr Color kGripWood{0.55f, 0.36f, 0.2f, 1}, kGripStaff{0.3f, 0.26f, 0.34f, 1};
}  // namespace icon

// ---- Models and places ----

// Gold as a metal: weapon fittings, the weapon room's crests and bands.
inline constexpr Color kGoldMetal{0.95f, 0.75f, 0.25f, 1};

// The weapons' materials (their gold is kGoldMetal).
namespace weapon {
inline constexpr Color kSteel{0.78f, 0.8f, 0.86f, 1}, kWood{0.5f, 0.33f, 0.18f, 1},
    kDark{0.2f, 0.18f, 0.2f, 1}, kRuby{0.85f, 0.15f, 0.2f, 1}, kJade{0.2f, 0.75f, 0.5f, 1},
    kArcane{0.6f, 0.35f, 0.95f, 1};
}  // namespace weapon

// Every fighter: boots, belt and blood; the enemies' looks, the crest of their helm; the boss's
// shield; the burst of a nicely timed defence.
namespace fighter {
struct Look {
  Color body, trim, skin;
};
inline constexpr Look kEnemies[3] = {
    {{0.55f, 0.15f, 0.15f, 1}, {0.3f, 0.3f, 0.32f, 1}, {0.85f, 0.65f, 0.5f, 1}},
    {{0.2f, 0.35f, 0.2f, 1}, {0.45f, 0.35f, 0.2f, 1}, {0.6f, 0.75f, 0.45f, 1}},
    {{0.25f, 0.22f, 0.45f, 1}, {0.6f, 0.6f, 0.65f, 1}, {0.75f, 0.6f, 0.55f, 1}},
};
inline constexpr Look kBoss{
    {0.35f, 0.1f, 0.1f, 1}, {0.15f, 0.12f, 0.12f, 1}, {0.55f, 0.7f, 0.5f, 1}};
inline constexpr Color kBoot{0.18f, 0.14f, 0.12f, 1}, kBelt{0.3f, 0.2f, 0.12f, 1};
inline constexpr Color kBlood{0.75f, 0.05f, 0.08f, 1};
inline constexpr Color kCrestPlume{0.75f, 0.16f, 0.12f, 1};
inline constexpr Color kShieldFace{0.75f, 0.6f, 0.25f, 1}, kShieldBoss{0.9f, 0.15f, 0.1f, 1};
inline constexpr Color kDefendBurst{1, 0.9f, 0.4f, 1};
}  // namespace fighter

// The hero, in the duel and in the weapon room.
namespace hero {
inline constexpr Color kBody{0.2f, 0.4f, 0.75f, 1}, kTrim{0.25f, 0.25f, 0.3f, 1},
    kSkin{0.9f, 0.72f, 0.55f, 1};
// The helm and the buckle.
inline constexpr Color kGold{0.85f, 0.7f, 0.25f, 1};
inline constexpr Color kPlume{0.72f, 0.13f, 0.12f, 1}, kCape{0.7f, 0.12f, 0.12f, 1};
}  // namespace hero

// The duel's places: each theme's colours, by time of day (day, dusk) and by place (ruins,
// jungle, snow); the scenery they share; the far backgrounds (mountains, stepped pyramids,
// cliffs, towers under a moon).
namespace theme {
struct Colours {
  Color ground, path, stone, foliage, accent;
  Color skyTop, skyHorizon, fog, ambient, light;
};
inline constexpr Colours kSunlitRuins{
    .ground = {0.86f, 0.74f, 0.5f, 1},
    .path = {0.74f, 0.64f, 0.48f, 1},
    .stone = {0.88f, 0.82f, 0.7f, 1},
    .foliage = {0.45f, 0.6f, 0.3f, 1},
    .accent = {0.8f, 0.45f, 0.2f, 1},
    .skyTop = {0.35f, 0.6f, 0.92f, 1},
    .skyHorizon = {0.95f, 0.88f, 0.75f, 1},
    .fog = {0.95f, 0.88f, 0.75f, 1},
    .ambient = {0.55f, 0.5f, 0.45f, 1},
    .light = {1, 0.95f, 0.82f, 1},
};
inline constexpr Colours kJungleTemple{
    .ground = {0.3f, 0.52f, 0.25f, 1},
    .path = {0.5f, 0.42f, 0.3f, 1},
    .stone = {0.55f, 0.6f, 0.5f, 1},
    .foliage = {0.15f, 0.45f, 0.2f, 1},
    .accent = {0.85f, 0.7f, 0.2f, 1},
    .skyTop = {0.3f, 0.55f, 0.5f, 1},
    .skyHorizon = {0.75f, 0.88f, 0.7f, 1},
    .fog = {0.62f, 0.78f, 0.6f, 1},
    .ambient = {0.4f, 0.5f, 0.4f, 1},
    .light = {0.95f, 1, 0.85f, 1},
};
inline constexpr Colours kSnowPass{
    .ground = {0.92f, 0.94f, 0.98f, 1},
    .path = {0.7f, 0.74f, 0.8f, 1},
    .stone = {0.6f, 0.65f, 0.72f, 1},
    .foliage = {0.2f, 0.38f, 0.32f, 1},
    .accent = {0.35f, 0.55f, 0.85f, 1},
    .skyTop = {0.55f, 0.7f, 0.9f, 1},
    .skyHorizon = {0.9f, 0.93f, 0.98f, 1},
    .fog = {0.88f, 0.9f, 0.96f, 1},
    .ambient = {0.6f, 0.62f, 0.7f, 1},
    .light = {0.95f, 0.97f, 1, 1},
};
inline constexpr Colours kRuinsAtDusk{
    .ground = {0.62f, 0.45f, 0.38f, 1},
    .path = {0.5f, 0.38f, 0.34f, 1},
    .stone = {0.7f, 0.58f, 0.55f, 1},
    .foliage = {0.35f, 0.38f, 0.25f, 1},
    .accent = {0.95f, 0.5f, 0.25f, 1},
    .skyTop = {0.25f, 0.18f, 0.4f, 1},
    .skyHorizon = {0.95f, 0.55f, 0.35f, 1},
    .fog = {0.8f, 0.5f, 0.4f, 1},
    .ambient = {0.4f, 0.32f, 0.4f, 1},
    .light = {1, 0.7f, 0.5f, 1},
};
inline constexpr Colours kJungleNight{
    .ground = {0.16f, 0.3f, 0.2f, 1},
    .path = {0.3f, 0.26f, 0.22f, 1},
    .stone = {0.35f, 0.4f, 0.38f, 1},
    .foliage = {0.08f, 0.28f, 0.15f, 1},
    .accent = {0.5f, 0.9f, 0.6f, 1},
    .skyTop = {0.05f, 0.1f, 0.22f, 1},
    .skyHorizon = {0.2f, 0.35f, 0.35f, 1},
    .fog = {0.15f, 0.25f, 0.25f, 1},
    .ambient = {0.25f, 0.3f, 0.4f, 1},
    .light = {0.6f, 0.7f, 0.95f, 1},
};
inline constexpr Colours kSnowDusk{
    .ground = {0.75f, 0.72f, 0.85f, 1},
    .path = {0.55f, 0.52f, 0.65f, 1},
    .stone = {0.5f, 0.48f, 0.6f, 1},
    .foliage = {0.18f, 0.26f, 0.3f, 1},
    .accent = {0.95f, 0.6f, 0.45f, 1},
    .skyTop = {0.3f, 0.3f, 0.55f, 1},
    .skyHorizon = {0.95f, 0.7f, 0.7f, 1},
    .fog = {0.8f, 0.7f, 0.8f, 1},
    .ambient = {0.45f, 0.42f, 0.55f, 1},
    .light = {1, 0.8f, 0.75f, 1},
};
inline constexpr Colours kThemes[2][3] = {{kSunlitRuins, kJungleTemple, kSnowPass},
                                          {kRuinsAtDusk, kJungleNight, kSnowDusk}};
inline constexpr Color kTrunk{0.42f, 0.3f, 0.2f, 1}, kSnowCap{0.95f, 0.97f, 1, 1};
inline constexpr Color kMountain{0.45f, 0.5f, 0.6f, 1}, kPyramid{0.6f, 0.52f, 0.4f, 1},
    kCliff{0.5f, 0.42f, 0.38f, 1}, kTower{0.35f, 0.32f, 0.45f, 1}, kMoon{0.95f, 0.92f, 0.8f, 1};
}  // namespace theme

// On the track: the jump pads and their arrows, the end's flag on its pole, the rain.
namespace track {
inline constexpr Color kJumpPad{0.95f, 0.55f, 0.15f, 1}, kJumpArrow{1, 0.95f, 0.7f, 1};
inline constexpr Color kFlagPole{0.85f, 0.85f, 0.9f, 1}, kFlag{0.9f, 0.2f, 0.2f, 1};
inline constexpr Color kRain{0.75f, 0.8f, 0.95f, 0.6f};
}  // namespace track

// The shop's house on the track (its walls and roof take the theme's stone and accent).
namespace shop {
inline constexpr Color kDoor{0.45f, 0.28f, 0.15f, 1}, kTimber{0.36f, 0.22f, 0.12f, 1},
    kCounter{0.55f, 0.36f, 0.2f, 1}, kLantern{1, 0.85f, 0.4f, 1};
inline constexpr Color kSignCoin{1, 0.8f, 0.25f, 1}, kSignStar{0.85f, 0.55f, 0.1f, 1};
}  // namespace shop

// The weapon room.
namespace room {
inline constexpr Color kSkyTop{0.08f, 0.06f, 0.12f, 1}, kSkyHorizon{0.25f, 0.17f, 0.2f, 1},
    kFog{0.16f, 0.12f, 0.15f, 1}, kAmbient{0.5f, 0.42f, 0.45f, 1}, kLight{1, 0.85f, 0.65f, 1},
    kSun{1, 0.86f, 0.68f, 1};
inline constexpr Color kWall{0.42f, 0.38f, 0.4f, 1}, kFloor{0.3f, 0.26f, 0.27f, 1},
    kColumn{0.5f, 0.46f, 0.48f, 1}, kRug{0.55f, 0.12f, 0.12f, 1};
inline constexpr Color kBanners[2] = {{0.7f, 0.15f, 0.15f, 1}, {0.2f, 0.3f, 0.65f, 1}};
inline constexpr Color kPedestalStep{0.36f, 0.33f, 0.35f, 1}, kPedestal{0.55f, 0.5f, 0.52f, 1};
inline constexpr Color kTorchWood{0.25f, 0.18f, 0.12f, 1}, kTorchBowl{0.3f, 0.25f, 0.2f, 1},
    kFlame{1, 0.55f, 0.15f, 1}, kFlameCore{1, 0.92f, 0.55f, 1};
inline constexpr Color kRackWood{0.45f, 0.3f, 0.18f, 1}, kSpareBlade{0.7f, 0.72f, 0.78f, 1};
}  // namespace room

}  // namespace pal
