// The scene "Weapon Room": a torch-lit armoury with the warrior on a pedestal holding the
// equipped weapon, the category tabs at the top, one panel of weapon buttons per category at
// the bottom, the way back to battle and the loading cover.
#include <memory>

#include <algorithm>

#include "data/keys.h"
#include "data/weapons.h"
#include "platform/anim/anim.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "scenes/build.h"
#include "scenes/mute_button.h"
#include "scenes/scenes.h"
#include "scenes/settings.h"
#include "scenes/vibration_button.h"
#include "scenes/weapon_models.h"
#include "weapons/weapon_manager.h"

namespace scenes {

namespace {

using P = eng::AnimProperty;

// Tabs are laid out large and shown scaled down, unselected (0.2, 0.36), selected
// (0.25, 0.41); their icon and label undo the unequal scale so they keep their proportions.
// Selected, a tab is 140 x 123 units: the row of five stays inside the 700 x 140 bar.
constexpr Vec2 kTabSize{560, 300};
constexpr float kTabSpacing = 132;
const Vec3 kTabUnselected{0.2f, 0.36f, 1};
const Vec3 kUndoTabScale{0.36f / 0.2f, 1, 1};
// Weapon buttons are shown at scale 2.
constexpr float kButtonSize = 60;
constexpr Vec2 kCellSpacing{150, 135};
constexpr int kColumns = 4;
// The panels stand above the banner ad's strip at the bottom of the screen, with a line of
// help between them.
constexpr float kPanelBottom = 162;

const char* const kCategoryLabels[] = {"SWORDS", "HAMMERS", "AXES", "SPEARS", "SPECIAL"};

SceneObject& tab(eng::Scene& s, SceneObject& bar, int category) {
  const data::WeaponCategory& c = data::kWeaponCategories[static_cast<size_t>(category)];
  SceneObject& t =
      rect(s, &bar, std::string(c.tab), {0.5f, 0.5f}, {(category - 2) * kTabSpacing, 0}, kTabSize);
  t.transform().setLocalScale(kTabUnselected);
  image(t, sprite("rounded"), pal::kTabOn).setEnabled(false);
  t.add<eng::Button>();
  image(fill(s, &t, std::string(c.word) + "TabOff"), sprite("rounded"), pal::kTabOff);
  SceneObject& icon =
      rect(s, &t, std::string(c.word) + "TabIcon", {0.5f, 0.5f}, {0, 52}, {90, 150});
  icon.transform().setLocalScale(kUndoTabScale);
  image(icon, sprite(data::weaponName(category, 1))).preserveAspect = true;
  SceneObject& label = rect(s, &t, std::string(c.word) + "TabLabel", {0.5f, 0.5f}, {0, -80},
                            {(kTabSize.x - 120) / kUndoTabScale.x, 70});
  label.transform().setLocalScale(kUndoTabScale);
  text(label, kCategoryLabels[category], 52, pal::kTextLight);
  return t;
}

// A weapon button: named by its weapon, not interactable until the room finds it owned, its
// check mark on child 1. It starts at scale 0 and grows in when its panel is shown. Child 2, the
// lock, and the check's dark badge are kept in step with the button by RoomLook.
SceneObject& weaponButton(eng::Scene& s, SceneObject& panel, int category, int number, Vec2 pos) {
  std::string name = data::weaponName(category, number);
  SceneObject& b = rect(s, &panel, name, {0.5f, 0.5f}, pos, {kButtonSize, kButtonSize});
  b.setTag("btn");
  b.transform().setLocalScale({0, 0, 0});
  image(b, sprite("rounded"), pal::kWeaponPlate);
  b.add<eng::Button>().interactable = false;
  image(rect(s, &b, name + "Icon", {0.5f, 0.5f}, {0, 2}, {48, 48}), sprite(name)).preserveAspect =
      true;
  SceneObject& check = rect(s, &b, name + "Check", {0.5f, 0.5f}, {19, -19}, {26, 26});
  image(check, sprite("Sprite/check"), pal::kCheck).setEnabled(false);
  image(rect(s, &check, name + "CheckBadge", {0.5f, 0.5f}, {0, 0}, {36, 36}), sprite("ring"),
        pal::kCheckBadge)
      .setEnabled(false);
  SceneObject& lock = rect(s, &b, name + "Lock", {0.5f, 0.5f}, {-18, 17}, {22, 18});
  image(lock, sprite("rounded"), pal::kLockBody).raycastTarget = false;
  image(rect(s, &lock, name + "Shackle", {0.5f, 0.5f}, {0, 9}, {14, 14}), sprite("ring"),
        pal::kLockShackle)
      .raycastTarget = false;
  lock.setActive(false);
  return b;
}

// What a weapon button shows beyond the room's own rules: a lock and a dimmed icon while the
// weapon is not owned (its button not interactable), a warm plate and a ringed check on the
// equipped one. Drawing only: it follows the state the room sets and changes none of it.
class RoomLook : public eng::Behaviour {
 public:
  std::vector<SceneObject*> buttons;

  void update() override {
    for (SceneObject* b : buttons) {
      bool owned = b->get<eng::Button>()->interactable;
      eng::Image* check = b->child(1).get<eng::Image>();
      bool equipped = owned && check->enabled();
      b->get<eng::Image>()->setColor(equipped ? pal::kEquippedPlate : pal::kWeaponPlate);
      b->child(0).get<eng::Image>()->setColor(owned ? pal::kWhite : pal::kIconLocked);
      b->child(1).child(0).get<eng::Image>()->setEnabled(check->enabled());
      if (b->child(2).activeSelf() == owned) b->child(2).setActive(!owned);
    }
  }
};

// A category's panel: its buttons in rows of four, the last row centred.
SceneObject& weaponPanel(eng::Scene& s, SceneObject& canvas, int category) {
  const data::WeaponCategory& c = data::kWeaponCategories[static_cast<size_t>(category)];
  int rows = (c.count + kColumns - 1) / kColumns;
  float height = rows * kCellSpacing.y + 36;
  SceneObject& panel = rect(s, &canvas, std::string(c.word) + "Panel", {0.5f, 0},
                            {0, kPanelBottom + height / 2}, {640, height});
  panel.setTag("Layer");
  image(panel, sprite("rounded"), pal::kPlate);
  for (int n = 1; n <= c.count; ++n) {
    int row = (n - 1) / kColumns, col = (n - 1) % kColumns;
    int inRow = row == rows - 1 ? c.count - row * kColumns : kColumns;
    Vec2 pos{(col - (inRow - 1) / 2.0f) * kCellSpacing.x,
             ((rows - 1) / 2.0f - row) * kCellSpacing.y};
    weaponButton(s, panel, category, n, pos);
  }
  return panel;
}

eng::AnimCurve curve(const std::string& path, P p, std::vector<eng::Keyframe> keys) {
  eng::AnimCurve c;
  c.path = path;
  c.property = p;
  c.keys = std::move(keys);
  c.smooth = true;
  return c;
}

// Idle: the warrior breathes, the weapon held upright before him. Change: he spins once on the
// pedestal, raising the new weapon.
std::shared_ptr<const eng::AnimatorAsset> showcaseAnimator() {
  static std::shared_ptr<const eng::AnimatorAsset> cached;
  if (cached) return cached;
  auto idle = std::make_shared<eng::AnimClip>();
  idle->name = "Idle";
  idle->length = 2.4f;
  idle->loop = true;
  idle->curves = {curve("Model", P::PosY, {{0, 0}, {1.2f, -0.025f}, {2.4f, 0}}),
                  curve("Model", P::RotY, {{0, 0}, {2.4f, 0}}),
                  curve("Model/ArmR", P::RotX, {{0, -60}, {1.2f, -64}, {2.4f, -60}}),
                  curve("Model/ArmL", P::RotX, {{0, -15}, {1.2f, -18}, {2.4f, -15}})};
  auto change = std::make_shared<eng::AnimClip>();
  change->name = "Change";
  change->length = 1.1f;
  change->curves = {
      curve("Model", P::PosY, {{0, 0}, {0.3f, 0.18f}, {0.7f, 0.18f}, {1.1f, 0}}),
      curve("Model", P::RotY, {{0, 0}, {0.9f, 360}, {1.1f, 360}}),
      curve("Model/ArmR", P::RotX, {{0, -60}, {0.35f, -150}, {0.8f, -150}, {1.1f, -60}}),
      curve("Model/ArmL", P::RotX, {{0, -15}, {0.35f, -40}, {1.1f, -15}})};
  auto a = std::make_shared<eng::AnimatorAsset>();
  eng::AnimState idleState;
  idleState.name = "Idle";
  idleState.clip = idle;
  eng::AnimState changeState;
  changeState.name = "Change";
  changeState.clip = change;
  a->states = {idleState, changeState};
  a->entry = "Idle";
  eng::AnimTransition toChange;
  toChange.to = "Change";
  toChange.conditions.push_back({"Change", eng::AnimCondition::Mode::Rising});
  eng::AnimTransition back;
  back.from = "Change";
  back.to = "Idle";
  back.atEnd = true;
  a->transitions = {toChange, back};
  cached = a;
  return cached;
}

// The warrior facing the camera, with every weapon model in his right hand (hidden by the
// room's start but the equipped one). Returns the parent of the models.
SceneObject& buildShowcasePlayer(eng::Scene& s, Vec3 at) {
  SceneObject& p = node(s, nullptr, "Player", at, {0, 20, 0});
  SceneObject& model = node(s, &p, "Model");
  for (float side : {-1.0f, 1.0f}) {
    std::string n = side < 0 ? "L" : "R";
    SceneObject& leg = node(s, &model, "Leg" + n, {0.17f * side, 0.88f, 0});
    mesh(s, &leg, "Leg" + n + "Mesh", Shape::Box, {0, -0.42f, 0}, {0.2f, 0.86f, 0.24f},
         pal::hero::kTrim);
    mesh(s, &leg, "Foot" + n, Shape::Box, {0, -0.84f, 0.06f}, {0.22f, 0.08f, 0.34f},
         pal::fighter::kBoot);
  }
  mesh(s, &model, "Torso", Shape::Box, {0, 1.2f, 0}, {0.62f, 0.66f, 0.36f}, pal::hero::kBody);
  mesh(s, &model, "Belt", Shape::Box, {0, 0.9f, 0}, {0.64f, 0.1f, 0.38f}, pal::fighter::kBelt);
  mesh(s, &model, "Buckle", Shape::Box, {0, 0.9f, 0.2f}, {0.12f, 0.08f, 0.02f}, pal::hero::kGold);
  mesh(s, &model, "Head", Shape::Sphere, {0, 1.76f, 0}, {0.38f, 0.42f, 0.38f}, pal::hero::kSkin);
  mesh(s, &model, "Helm", Shape::Sphere, {0, 1.84f, 0}, {0.42f, 0.3f, 0.42f}, pal::hero::kGold);
  mesh(s, &model, "Plume", Shape::Sphere, {0, 1.98f, -0.04f}, {0.1f, 0.2f, 0.44f},
       pal::hero::kPlume);
  mesh(s, &model, "Cape", Shape::Box, {0, 1.1f, -0.22f}, {0.56f, 0.8f, 0.05f}, pal::hero::kCape);
  SceneObject& armL = node(s, &model, "ArmL", {-0.41f, 1.46f, 0}, {-15, 0, 0});
  mesh(s, &armL, "ArmLMesh", Shape::Box, {0, -0.3f, 0}, {0.16f, 0.6f, 0.16f}, pal::hero::kBody);
  mesh(s, &armL, "FistL", Shape::Sphere, {0, -0.65f, 0}, {0.13f, 0.13f, 0.13f}, pal::hero::kSkin);
  SceneObject& armR = node(s, &model, "ArmR", {0.41f, 1.46f, 0}, {-60, 0, 0});
  mesh(s, &armR, "ArmRMesh", Shape::Box, {0, -0.3f, 0}, {0.16f, 0.6f, 0.16f}, pal::hero::kBody);
  SceneObject& hand = node(s, &armR, "HandR", {0, -0.65f, 0});
  mesh(s, &hand, "Fist", Shape::Sphere, {0, 0, 0}, {0.13f, 0.13f, 0.13f}, pal::hero::kSkin);
  // The models hang blade down from the grip; turned over, the weapon stands upright.
  SceneObject& weapons = node(s, &hand, "Weapons", {0, 0, 0}, {-110, 0, 0});
  for (size_t c = 0; c < data::kWeaponCategories.size(); ++c) {
    SceneObject& group = node(s, &weapons, std::string(data::kWeaponCategories[c].word) + "s");
    for (int n = 1; n <= data::kWeaponCategories[c].count; ++n)
      buildWeaponModel(s, &group, static_cast<int>(c), n).setTag("Weapon");
  }
  p.add<eng::AnimationController>().asset = showcaseAnimator();
  return weapons;
}

// A brazier standing on the floor.
void torch(eng::Scene& s, Vec3 at) {
  SceneObject& t = node(s, nullptr, "Brazier", at);
  mesh(s, &t, "Stand", Shape::Cylinder, {0, 0.65f, 0}, {0.12f, 1.3f, 0.12f}, pal::room::kTorchWood);
  mesh(s, &t, "Foot", Shape::Cylinder, {0, 0.05f, 0}, {0.5f, 0.1f, 0.5f}, pal::room::kTorchWood);
  mesh(s, &t, "Bowl", Shape::Cone, {0, 1.4f, 0}, {0.5f, 0.25f, 0.5f}, pal::room::kTorchBowl,
       {180, 0, 0});
  auto lit = [&](const std::string& name, Vec3 pos, Vec3 size, Color c) {
    mesh(s, &t, name, Shape::Sphere, pos, size, c).get<eng::MeshRenderer>()->unlit = true;
  };
  lit("Flame", {0, 1.62f, 0}, {0.32f, 0.46f, 0.32f}, pal::room::kFlame);
  lit("Core", {0, 1.58f, 0.06f}, {0.16f, 0.26f, 0.16f}, pal::room::kFlameCore);
}

// A rack of spare weapons leaning against the wall: dressing only, so nothing is named or
// tagged like the room's own models.
void rack(eng::Scene& s, Vec3 at, Color wood) {
  SceneObject& r = node(s, nullptr, "Rack", at);
  mesh(s, &r, "RackBase", Shape::Box, {0, 0.1f, 0}, {1.6f, 0.2f, 0.4f}, wood);
  mesh(s, &r, "RackBar", Shape::Box, {0, 1.3f, -0.1f}, {1.6f, 0.1f, 0.1f}, wood);
  for (int i = 0; i < 4; ++i) {
    float x = -0.6f + 0.4f * i;
    mesh(s, &r, "Spare" + std::to_string(i), Shape::Box, {x, 0.8f, -0.05f}, {0.06f, 1.3f, 0.03f},
         pal::room::kSpareBlade, {0, 0, (i - 1.5f) * 4});
  }
}

void buildArmoury(eng::Scene& s) {
  SceneObject& look = s.create("RoomLook");
  auto& env = look.add<eng::Environment>();
  env.skyTop = pal::room::kSkyTop;
  env.skyHorizon = pal::room::kSkyHorizon;
  env.fogColor = pal::room::kFog;
  env.fogStart = 18;
  env.fogEnd = 48;
  env.ambient = pal::room::kAmbient;
  env.lightColor = pal::room::kLight;
  env.lightDirection = {-0.3f, -1.0f, -0.6f};
  node(s, nullptr, "Sun", {0, 10, 6}, {55, 200, 0}).add<eng::Light>().color = pal::room::kSun;

  mesh(s, nullptr, "Floor", Shape::Box, {0, -0.5f, 0}, {30, 1, 30}, pal::room::kFloor);
  mesh(s, nullptr, "Rug", Shape::Box, {0, 0.01f, 2}, {2.6f, 0.02f, 7}, pal::room::kRug);
  mesh(s, nullptr, "BackWall", Shape::Box, {0, 4, -4}, {30, 8, 0.5f}, pal::room::kWall);
  for (int i = -2; i <= 2; ++i) {
    float x = i * 3.2f;
    mesh(s, nullptr, "Column", Shape::Box, {x, 3.5f, -3.55f}, {0.7f, 7, 0.4f}, pal::room::kColumn);
  }
  for (int i = 0; i < 2; ++i) {
    float x = i == 0 ? -1.6f : 1.6f;
    mesh(s, nullptr, "Banner", Shape::Box, {x, 3.6f, -3.7f}, {1.1f, 2.4f, 0.05f},
         pal::room::kBanners[i]);
    mesh(s, nullptr, "BannerCrest", Shape::Sphere, {x, 3.9f, -3.66f}, {0.45f, 0.45f, 0.05f},
         pal::kGoldMetal);
  }
  torch(s, {-2.6f, 0, -2.6f});
  torch(s, {2.6f, 0, -2.6f});
  rack(s, {-4.6f, 0, -3.3f}, pal::room::kRackWood);
  rack(s, {4.6f, 0, -3.3f}, pal::room::kRackWood);

  // The pedestal: a stepped stone drum with a gold band.
  mesh(s, nullptr, "PedestalStep", Shape::Cylinder, {0, 0.12f, 0}, {2.4f, 0.24f, 2.4f},
       pal::room::kPedestalStep);
  mesh(s, nullptr, "Pedestal", Shape::Cylinder, {0, 0.36f, 0}, {1.9f, 0.26f, 1.9f},
       pal::room::kPedestal);
  mesh(s, nullptr, "PedestalBand", Shape::Cylinder, {0, 0.4f, 0}, {1.96f, 0.08f, 1.96f},
       pal::kGoldMetal);

  SceneObject& cam = node(s, nullptr, "Main Camera", {0, 2.0f, 13.8f}, {6.4f, 180, 0});
  cam.setTag("MainCamera");
  cam.add<eng::Camera>().setFieldOfView(35);
}

}  // namespace

void buildWeaponRoom(eng::Scene& s) {
  // The UI comes first: weapon buttons and models share their weapon names, and a search by
  // name finds the object made first.
  SceneObject& canvas = s.create("RoomCanvas");
  canvas.add<eng::RectTransform>();
  // Fitted to the width: the play area is never wider than 9:16, so the room's rows (the title
  // and its button, the five tabs, the slots' panel) always have their 720 units across; a
  // phone taller than that gives the extra height to the room in the middle.
  canvas.add<eng::CanvasScaler>().matchWidthOrHeight = 0.0f;
  canvas.add<eng::Canvas>();

  // Child 0: the tab bar, its tabs at children 1 to 5 in category order.
  SceneObject& bar = rect(s, &canvas, "TabBar", {0.5f, 1}, {0, -178}, {720, 150});
  image(rect(s, &bar, "TabBarBack", {0.5f, 0.5f}, {0, 0}, {700, 140}), sprite("rounded"),
        pal::kPlate);
  for (int c = 0; c < static_cast<int>(data::kWeaponCategories.size()); ++c) tab(s, bar, c);
  for (int c = 0; c < static_cast<int>(data::kWeaponCategories.size()); ++c)
    weaponPanel(s, canvas, c);

  SceneObject& title = rect(s, &canvas, "RoomTitle", {0, 1}, {205, -58}, {360, 90});
  text(title, "ARMOURY", 58, pal::kGoldText);
  SceneObject& back = button(s, &canvas, "MainMenuButton", {1, 1}, {-155, -58}, {270, 84},
                             "TO BATTLE!", pal::kButtonGo);
  // Left of the banners, clear of the tabs, the coin counter and the showcase.
  SceneObject& gear = settingsButton(s, canvas, {0, 1}, {62, -320});
  muteButton(s, canvas, {0, 1}, {62, -408});
  vibrationButton(s, canvas, {0, 1}, {62, -496});

  // The balance, below the tab bar on the right (the left is kept free for a sound button), and
  // the line under the panels saying where locked weapons come from: the shop, at the price it
  // asks next.
  eng::ProgressStore& store = eng::store();
  SceneObject& balance = rect(s, &canvas, "RoomCoins", {1, 1}, {-112, -292}, {196, 62});
  image(balance, sprite("rounded"), pal::kPlate);
  image(rect(s, &balance, "RoomCoinIcon", {0.5f, 0.5f}, {-66, 0}, {44, 44}), sprite("coin"));
  SceneObject& coinText = rect(s, &balance, "RoomCoinText", {0.5f, 0.5f}, {18, 0}, {120, 50});
  text(coinText, std::to_string(store.getInt(data::key::Coin)), 36, pal::kGoldText).align =
      eng::Text::Align::Right;
  int locked = 0;
  // The room makes the first sword owned as it starts.
  for (const data::Weapon& w : data::allWeapons())
    locked += w.id != data::WeaponId{0, 1} && !data::isOwned(store, w.name);
  auto step = static_cast<size_t>(data::read(store, data::key::WeaponPrice));
  std::string hint = locked == 0 ? "Every weapon is yours"
                                 : "Locked weapons are found in shops: next one " +
                                       std::to_string(data::kPriceLadder[step]) + " coins";
  SceneObject& hintLine = rect(s, &canvas, "LockedHint", {0.5f, 0}, {0, 136}, {640, 40});
  text(hintLine, hint, 26, pal::kHintText, false);

  buildSettings(s, canvas, gear);

  // The loading cover: dark when the room appears (the gameplay scene faded to it), clearing
  // at once, and faded in again before the room is left.
  SceneObject& loading = fill(s, &canvas, "LoadingScreen");
  auto& cover = image(loading, sprite("rect"), pal::kNightCover);
  cover.raycastTarget = false;
  eng::tween::fade(cover, 0.0f, 0.4f).ease(eng::Ease::OutQuad);

  buildArmoury(s);
  SceneObject& weapons = buildShowcasePlayer(s, {0, 0.49f, 0});

  auto& look = s.create("RoomLook").add<RoomLook>();
  for (const data::Weapon& w : data::allWeapons()) look.buttons.push_back(s.find(w.name));

  auto& manager = s.create("WeaponManager").add<WeaponManager>();
  manager.weapons = &weapons;
  manager.loading = &loading;
  back.get<eng::Button>()->addListener([&manager] { manager.MainMenuButton(); });
}

}  // namespace scenes
