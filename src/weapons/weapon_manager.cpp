/*
 * Runs the weapon room on top of the store's "Weapon" key, whose value is at once the name of the
 * equipped weapon's button and of its model. Start collects the tagged panels, buttons and models,
 * marks what is owned and opens the panel of the equipped weapon's category. After that, update
 * passes each accepted press to tabTap, which swaps panels, or to weaponTap, which stores the
 * choice and swaps models and check marks. A tab change locks taps until its animation ends, and
 * leaving goes through a fade before the gameplay scene loads.
 */
#include "weapons/weapon_manager.h"

#include <string_view>

#include "data/keys.h"
#include "data/scene_names.h"
#include "data/weapons.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {
const Vec3 kTabSelected{0.25f, 0.41f, 1}, kTabUnselected{0.2f, 0.36f, 1};
constexpr float kButtonScale = 2, kButtonPressedScale = 2.2f;
constexpr float kShowSeconds = 0.5f, kPressSeconds = 0.3f;
constexpr float kChangeSeconds = 1.5f;
constexpr const char* kFirstWeapon = "Sword_1";

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

bool isTab(std::string_view name) {
  for (const data::WeaponCategory& c : data::kWeaponCategories)
    if (name == c.tab) return true;
  return false;
}

// Needs a button whose child 1 carries an Image.
Image& checkMark(SceneObject& button) { return *button.child(1).get<Image>(); }

// The selected look shows the tab's own image, the unselected one the image of its child 0.
void setTabLook(SceneObject& tab, bool selected) {
  tab.get<Image>()->setEnabled(selected);
  tab.child(0).get<Image>()->setEnabled(!selected);
}

// Animates from whatever scale the buttons have now; tabTap sets them to 0 first, so there they
// grow from nothing to 2.
void growButtons(SceneObject& layer) {
  for (Transform* b : layer.transform().children())
    tween::scale(*b, kButtonScale, kShowSeconds).ease(Ease::OutQuad);
}
}  // namespace

// weaponTap schedules SetBool through invoke by this string, so the two spellings must stay equal.
WeaponManager::WeaponManager() { expose("SetBool", &WeaponManager::SetBool); }

// The order matters twice: the models are hidden before "Sword_1" is looked up by name, so that
// the name finds the weapon button and not the model; and CheckWeapons finds the buttons by
// name, so it runs before the panels are hidden.
void WeaponManager::start() {
  Scene& scene = object().scene();
  ProgressStore& s = store();
  Weapons_inActive = scene.findAllWithTag("Weapon");
  layers = scene.findAllWithTag("Layer");
  Buttons = scene.findAllWithTag("btn");
  for (SceneObject* m : Weapons_inActive) m->setActive(false);
  Log::line(s.getString(data::key::Weapon));
  checkMark(*scene.find(kFirstWeapon)).sprite = loadSprite("Sprite/check");
  // A weapon is owned when the key of its own name holds that same name. Writing it here makes the
  // first weapon owned in every store, and it has to happen before CheckWeapons reads the keys.
  s.setString(kFirstWeapon, kFirstWeapon);
  if (s.getString(data::key::Weapon).empty()) s.setString(data::key::Weapon, kFirstWeapon);
  CheckWeapons();
  // A default that keeps SelectedButton set for tabTap even when the equipped name matches no
  // category; the loop below replaces it on a match.
  SelectedButton = scene.find(data::kWeaponCategories[0].tab);
  for (SceneObject* l : layers) l->setActive(false);
  touch = true;

  const std::string equipped = s.getString(data::key::Weapon);
  SceneObject& canvas = scene.findComponent<Canvas>()->object();
  SceneObject& tabBar = canvas.child(0);
  for (size_t c = 0; c < data::kWeaponCategories.size(); ++c) {
    std::string_view word = data::kWeaponCategories[c].word;
    if (!contains(equipped, word)) continue;
    // Child 0 of the bar is not a category tab, so category 0 is child 1 and category 2 is child
    // 3.
    SceneObject& tab = tabBar.child(static_cast<int>(c) + 1);
    tween::scale(tab.transform(), kTabSelected, kShowSeconds).ease(Ease::OutElastic);
    setTabLook(tab, true);
    for (SceneObject* l : layers) {
      if (!contains(l->name(), word)) continue;
      l->setActive(true);
      growButtons(*l);
    }
    SelectedButton = &tab;
  }
  for (SceneObject* m : Weapons_inActive)
    if (m->name() == equipped) m->setActive(true);
  // Looks two levels deep, which covers buttons lying directly on the canvas and those inside a
  // panel.
  for (Transform* child : canvas.transform().children()) {
    if (child->object().name() == equipped) checkMark(child->object()).setEnabled(true);
    for (Transform* grandchild : child->children())
      if (grandchild->object().name() == equipped) checkMark(grandchild->object()).setEnabled(true);
  }
  playerAnimator = scene.find("Player")->get<AnimationController>();
}

// Unlocks the buttons of owned weapons and shows the mark on the equipped one. Buttons of weapons
// not owned are skipped and keep the state the scene gave them. Each weapon in the list needs an
// object of its name in the scene.
void WeaponManager::CheckWeapons() {
  Scene& scene = object().scene();
  ProgressStore& s = store();
  const Sprite* check = loadSprite("Sprite/check");
  for (const data::Weapon& w : data::allWeapons()) {
    SceneObject& button = *scene.find(w.name);
    const std::string owner = s.getString(w.name);
    if (!button.compareTag("btn") || button.name() != owner) continue;
    button.get<Button>()->interactable = true;
    Image& mark = checkMark(button);
    mark.sprite = check;
    bool equipped = s.getString(data::key::Weapon) == owner;
    mark.setEnabled(equipped);
    if (w.id.category == 0)
      Log::line((equipped ? "sword_check" : "sword_Uncheck") + std::to_string(w.id.number));
  }
}

// The UI has handled this frame's press before any update, so the selected object is the
// button just tapped; a press on no button, or on one that is not interactable, selects nothing.
void WeaponManager::update() {
  if (!input().pressed() || !touch) return;
  SceneObject* tapped = EventSystem::current().selected();
  if (!tapped) return;
  // A tap on the tab already open is ignored, so it neither takes the lock nor replays the panel's
  // animation.
  if (tapped != SelectedButton && isTab(tapped->name())) tabTap(*tapped);
  if (tapped->compareTag("btn")) weaponTap(*tapped);
}

// Holds the tap lock from here until the new tab's 0.5 s scaling completes; the onComplete
// callback is what releases it.
void WeaponManager::tabTap(SceneObject& tab) {
  touch = false;
  // The old tab gets its unselected look while SelectedButton still points to it, before the
  // pointer moves on.
  setTabLook(*SelectedButton, false);
  tween::scale(SelectedButton->transform(), kTabUnselected, kShowSeconds).ease(Ease::OutQuad);
  SelectedButton = &tab;
  setTabLook(tab, true);
  tween::scale(tab.transform(), kTabSelected, kShowSeconds)
      .ease(Ease::OutElastic)
      .onComplete([this] { TouchIsActive(); });
  std::optional<int> category = data::categoryOfName(tab.name());
  for (SceneObject* l : layers) {
    l->setActive(false);
    // Buttons of hidden panels are shrunk too, so a panel opened later also starts from 0.
    for (Transform* b : l->transform().children()) b->setLocalScale({0, 0, 0});
    if (category &&
        contains(l->name(), data::kWeaponCategories[static_cast<size_t>(*category)].word)) {
      l->setActive(true);
      growButtons(*l);
    }
  }
}

void WeaponManager::weaponTap(SceneObject& button) {
  ProgressStore& s = store();
  // Read before the key is overwritten below, as it is the only way to find the button whose mark
  // must go. Tapping the equipped weapon again removes its mark here and restores it at the end.
  const std::string previous = s.getString(data::key::Weapon);
  for (SceneObject* b : Buttons)
    if (b->name() == previous) checkMark(*b).setEnabled(false);
  tween::scale(button.transform(), kButtonPressedScale, kPressSeconds).ease(Ease::OutQuad);
  // The delay equals the length of the first tween, so the two run in turn: up to 2.2 in 0.3 s,
  // then back to 2 by 0.6 s.
  tween::scale(button.transform(), kButtonScale, kPressSeconds)
      .delay(kPressSeconds)
      .ease(Ease::OutQuad);
  s.setString(data::key::Weapon, button.name());
  // While the change animation is on, further taps swap the weapon but start no second timer; the
  // first one ends the animation 1.5 s after it began.
  if (!playerAnimator->getBool("Change")) {
    playerAnimator->setBool("Change", true);
    invoke("SetBool", kChangeSeconds);
  }
  for (SceneObject* m : Weapons_inActive) m->setActive(false);
  if (std::optional<data::WeaponId> id = data::parseWeaponName(button.name())) {
    // Weapon numbers count from 1 and children from 0, so number 1 is child 0 of its category's
    // group.
    weapons->child(id->category).child(id->number - 1).setActive(true);
    checkMark(button).setEnabled(true);
  }
}

void WeaponManager::SetBool() { playerAnimator->setBool("Change", false); }

void WeaponManager::TouchIsActive() { touch = true; }

void WeaponManager::MainMenuButton() {
  tween::fade(*loading->get<Image>(), 1.0f, 0.5f).ease(Ease::OutQuad);
  startSequence(mainMenu());
}

Sequence WeaponManager::mainMenu() {
  // The fade takes 0.5 s, so the cover is complete before loading begins.
  co_await waitRealtime(1.0);
  co_await loadScene(data::scene::kGameplay);
}
