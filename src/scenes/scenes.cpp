#include "scenes/scenes.h"

#include "battle/character_handler.h"
#include "battle/game_handler.h"
#include "data/scene_names.h"
#include "data/ui_names.h"
#include "dressing/dressing.h"
#include "level/daily.h"
#include "level/loadlevel.h"
#include "level/ui_handler.h"
#include "scenes/environment.h"
#include "scenes/fighters.h"
#include "scenes/gameplay_ui.h"
#include "services/admanager.h"

namespace scenes {

namespace {
// What the menu keys (and a gamepad) may reach: the overlays shut out what lies under them, and
// Escape goes back through the shared list of ways back.
void configureMenuKeys() {
  eng::EventSystem& events = eng::EventSystem::current();
  events.modalTag = data::ui::kOverlayTag;
  events.backButtons.assign(data::ui::kBackButtons.begin(), data::ui::kBackButtons.end());
}
template <void (*Build)(eng::Scene&)>
void withMenuKeys(eng::Scene& s) {
  configureMenuKeys();
  Build(s);
}
}  // namespace

void registerAll(eng::SceneManager& manager) {
  registerSprites();
  manager.add(data::scene::kBoot, withMenuKeys<buildBoot>);
  manager.add(data::scene::kGameplay, withMenuKeys<buildGameplay>);
  manager.add(data::scene::kWeaponRoom, withMenuKeys<buildWeaponRoom>);
}

void buildBoot(eng::Scene& scene) {
  auto& loader = scene.create("Loader");
  loader.add<loadlevel>();
  // The analytics check runs once per start of the program.
  scene.create("Analytics").add<AnalyticsBootstrap>();
  auto& cam = node(scene, nullptr, "BootCamera", {0, 2, 0}, {0, -90, 0});
  cam.setTag("MainCamera");
  cam.add<eng::Camera>();
}

void buildGameplay(eng::Scene& s) {
  // The daily's level is the date's: every draw of its scene comes from the date, and the
  // game's own generator waits untouched for the levels after it.
  if (std::optional<eng::CivilDate> day = daily::fromMode(s.mode()))
    s.random.emplace(daily::seedOf(*day));
  // Light and cameras. The camera looks across the track from the +x side; its child 0 is the
  // camera whose field of view the game tweens.
  node(s, nullptr, "Sun", {0, 20, 0}, {50, -30, 0}).add<eng::Light>();
  SceneObject& cam = node(s, nullptr, "Main Camera", {11, 2.6f, 3.5f}, {8, -90, 0});
  cam.setTag("MainCamera");
  cam.add<eng::Camera>().setFieldOfView(40);
  cam.add<SetResolution>();
  SceneObject& fovCam = node(s, &cam, "FovCamera");
  auto& view = fovCam.add<eng::Camera>();
  view.setFieldOfView(40);
  view.depth = 1;

  SceneObject& flow = s.create("UIHandler");
  auto& ui = flow.add<UIHandler>();
  SceneObject& battle = s.create("GameHandler");
  auto& game = battle.add<GameHandler>();
  s.create("Admanager").add<Admanager>();

  ui.environments = buildEnvironments(s);
  ui.Backgrounds = buildBackgrounds(s);

  // The picture keeps the hero in frame (a lens shift of the drawing only) wherever the
  // game's camera offsets and tweens put the camera: at the start, in jumps, on the lose panel.
  view.keepInView = &buildPlayer(s);
  for (int i = 0; i < 3; ++i)
    ui.Enemy[static_cast<size_t>(i)] = &buildEnemyGroup(s, i, track::kEnemyPositions[i]);
  ui.Enemy[3] = &buildBoss(s, track::kBossPosition);

  for (int i = 0; i < 2; ++i) {
    SceneObject& pad =
        node(s, nullptr, "JumpPad" + std::to_string(i + 1), {0, 0, track::kJumpPads[i]});
    pad.setTag("JumpPad");
    mesh(s, &pad, "PadTop", Shape::Cylinder, {0, 0.06f, 0}, {1.6f, 0.12f, 1.0f},
         pal::track::kJumpPad);
    mesh(s, &pad, "Arrow", Shape::Wedge, {0, 0.16f, 0}, {0.6f, 0.08f, 0.6f},
         pal::track::kJumpArrow);
    boxTrigger(pad, {2.4f, 1.0f, 1.0f}, {0, 0.5f, 0});
    pad.add<makeJump>();
  }

  SceneObject& end = node(s, nullptr, "EndPoint", {0, 0, track::kEndPoint});
  mesh(s, &end, "Pole", Shape::Cylinder, {-1.8f, 2, 0}, {0.12f, 4, 0.12f}, pal::track::kFlagPole);
  mesh(s, &end, "Flag", Shape::Box, {-1.3f, 3.5f, 0}, {1.0f, 0.6f, 0.05f}, pal::track::kFlag);

  // Rain falls in front of the camera and goes along with it; it plays only when the level
  // draws it.
  SceneObject& rain = node(s, &cam, "Rain", {0, 7, 9});
  rain.add<eng::ParticleSystem>().configure({.looping = true,
                                             .rate = 900,
                                             .maxParticles = 2500,
                                             .lifetime = 1.6f,
                                             .startSpeed = 9,
                                             .startSize = 0.04f,
                                             .gravity = {0, -4, 0},
                                             .boxSize = {14, 0, 14},
                                             .direction = {0.1f, -1, 0},
                                             .spread = 0.05f,
                                             .color = pal::track::kRain,
                                             .stretch = true});

  // The level's UI; the shop panel rests out of view below the screen.
  buildGameplayUi(s, ui, game);
}

}  // namespace scenes
