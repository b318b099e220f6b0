#include "scenes/fighters.h"

#include <cmath>
#include <map>

#include "battle/character_handler.h"
#include "battle/enemy_handler.h"
#include "data/weapons.h"
#include "dressing/dressing.h"
#include "scenes/weapon_models.h"

// Geometry of a duel (all along the track, +z). The player's body box (depth 0.9) enters an
// attack position's trigger (depth 2.4) when his z reaches position - 1.65, and stops there.
// The enemy stands at position + 1.6; its trigger (depth 1.2) spans position + 1.0 to + 2.2 and
// so overlaps the attack position's trigger from the start. A rig's weapon arm hangs at -60
// degrees with the blade (1.05 past the hand, 1.7 from the shoulder) pointing forward and down:
// at rest its tip is 1.47 ahead of the shoulder, 1.2 short of the other fighter's collider. An
// attack lunges the model 1.3 forward and swings the arm to -85 degrees between 0.38 s and
// 0.55 s of the clip: the tip then reaches 1.69 ahead of the shoulder, well inside the other
// fighter's collider, before the clip ends at 0.9 s.

namespace scenes {

namespace {

using eng::AnimClip;
using eng::AnimCurve;
using eng::AnimProperty;
using eng::Keyframe;
using P = eng::AnimProperty;

constexpr float kArmRest = -60, kArmStrike = -85;
constexpr float kAttackLength = 0.9f;

AnimCurve curve(const std::string& path, AnimProperty p, std::vector<Keyframe> keys) {
  AnimCurve c;
  c.path = path;
  c.property = p;
  c.keys = std::move(keys);
  return c;
}

std::shared_ptr<AnimClip> clip(const std::string& name, float length, bool loop,
                               std::vector<AnimCurve> curves,
                               std::vector<eng::AnimEvent> events = {}) {
  auto c = std::make_shared<AnimClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

// The poses every state starts from, so that a state leaves no limb where the last one put it.
std::vector<AnimCurve> restPose(float t0, float t1) {
  return {curve("Model", P::PosZ, {{t0, 0}, {t1, 0}}),
          curve("Model", P::RotX, {{t0, 0}, {t1, 0}}),
          curve("Model", P::PosY, {{t0, 0}, {t1, 0}}),
          curve("Model/LegL", P::RotX, {{t0, 0}, {t1, 0}}),
          curve("Model/LegR", P::RotX, {{t0, 0}, {t1, 0}}),
          curve("Model/ArmL", P::RotX, {{t0, -20}, {t1, -20}})};
}

std::vector<AnimCurve> with(std::vector<AnimCurve> base, std::vector<AnimCurve> more) {
  // Later curves of the same target replace earlier ones.
  for (auto& m : more) {
    std::erase_if(base,
                  [&](const AnimCurve& b) { return b.path == m.path && b.property == m.property; });
    base.push_back(std::move(m));
  }
  return base;
}

std::shared_ptr<AnimClip> idleClip() {
  return clip("Idle", 2.0f, true,
              with(restPose(0, 2),
                   {curve("Model/ArmR", P::RotX, {{0, kArmRest}, {1, kArmRest - 4}, {2, kArmRest}}),
                    curve("Model", P::PosY, {{0, 0}, {1, -0.03f}, {2, 0}})}));
}

std::shared_ptr<AnimClip> runClip() {
  return clip(
      "Run", 0.5f, true,
      with(restPose(0, 0.5f),
           {curve("Model/LegL", P::RotX, {{0, 35}, {0.25f, -35}, {0.5f, 35}}),
            curve("Model/LegR", P::RotX, {{0, -35}, {0.25f, 35}, {0.5f, -35}}),
            curve("Model/ArmL", P::RotX, {{0, -45}, {0.25f, 15}, {0.5f, -45}}),
            curve("Model/ArmR", P::RotX, {{0, kArmRest}, {0.25f, kArmRest - 8}, {0.5f, kArmRest}}),
            curve("Model", P::PosY,
                  {{0, 0}, {0.125f, 0.08f}, {0.25f, 0}, {0.375f, 0.08f}, {0.5f, 0}})}));
}

// An attack: wind up, lunge and strike, hold, recover. `raise` is the wind-up angle and `twist`
// a turn of the body, so the variants look different while all land at the same moment.
std::shared_ptr<AnimClip> attackClip(const std::string& name, float raise, float twist, float lunge,
                                     float strike = kArmStrike) {
  const float L = kAttackLength;
  return clip(
      name, L, false,
      with(restPose(0, L),
           {curve("Model", P::PosZ, {{0, 0}, {0.3f, lunge}, {0.55f, lunge}, {L, 0}}),
            curve("Model", P::RotY, {{0, 0}, {0.2f, -twist}, {0.4f, twist}, {L, 0}}),
            curve("Model/ArmR", P::RotX,
                  {{0, kArmRest}, {0.2f, raise}, {0.38f, strike}, {0.55f, strike}, {L, kArmRest}}),
            curve("Model/LegL", P::RotX, {{0, 0}, {0.3f, -30}, {0.55f, -30}, {L, 0}}),
            curve("Model/LegR", P::RotX, {{0, 0}, {0.3f, 20}, {0.55f, 20}, {L, 0}})}));
}

std::shared_ptr<AnimClip> blockClip(const std::string& name, float length, float height) {
  return clip(
      name, length, false,
      with(restPose(0, length),
           {curve("Model", P::PosZ, {{0, 0}, {0.15f, -0.25f}, {length, 0}}),
            curve("Model/ArmR", P::RotX,
                  {{0, kArmRest}, {0.12f, height}, {length * 0.7f, height}, {length, kArmRest}}),
            curve("Model/ArmL", P::RotX,
                  {{0, -20}, {0.12f, -95}, {length * 0.7f, -95}, {length, -20}})}));
}

std::shared_ptr<AnimClip> deathClip() {
  return clip("Death", 0.8f, false,
              with(restPose(0, 0.8f),
                   {curve("Model", P::RotX, {{0, 0}, {0.6f, -84}, {0.8f, -82}}),
                    curve("Model", P::PosY, {{0, 0}, {0.6f, 0.18f}, {0.8f, 0.18f}}),
                    curve("Model/ArmR", P::RotX, {{0, kArmRest}, {0.5f, -150}, {0.8f, -150}})}));
}

eng::AnimTransition any(const std::string& to, const std::string& flag,
                        eng::AnimCondition::Mode mode) {
  eng::AnimTransition t;
  t.from = "";
  t.to = to;
  t.conditions.push_back({flag, mode});
  return t;
}

eng::AnimTransition atEnd(const std::string& from, const std::string& to) {
  eng::AnimTransition t;
  t.from = from;
  t.to = to;
  t.atEnd = true;
  return t;
}

eng::AnimTransition when(const std::string& from, const std::string& to,
                         std::vector<eng::AnimCondition> c) {
  eng::AnimTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(c);
  return t;
}

eng::AnimState state(const std::string& name, std::shared_ptr<const AnimClip> c,
                     std::shared_ptr<eng::StateBehaviour> behaviour = nullptr) {
  eng::AnimState s;
  s.name = name;
  s.clip = std::move(c);
  if (behaviour) s.behaviours.push_back(std::move(behaviour));
  return s;
}

using Mode = eng::AnimCondition::Mode;

// Once the boss's shield has been knocked off and has come to rest, its drawn face lies down flat
// on the ground beside him, where his fall does not pass through it. Only the drawing moves: the
// shield's body stays where the physics left it.
class ShieldRest : public eng::Behaviour {
 public:
  SceneObject* face = nullptr;
  SceneObject* boss = nullptr;

  void update() override {
    const eng::RigidBody* body = object().get<eng::RigidBody>();
    if (object().transform().parent() || !body || body->isKinematic) return;
    float dt = eng::Runtime::current().clock.deltaTime();
    if (!resting_) {
      free_ += dt;
      still_ = glm::length(body->velocity) < 0.2f ? still_ + dt : 0;
      if (still_ < 0.15f && free_ < 2.5f) return;
      resting_ = true;
      from_ = face->transform().position();
      fromRot_ = face->transform().rotation();
      Vec3 b = boss->transform().position();
      // On the camera's side of his hips: he falls backward along the track.
      to_ = {b.x + 1.4f, 0.06f, b.z + 0.2f};
    }
    if (t_ >= 1) return;
    t_ = std::min(1.0f, t_ + dt / 0.4f);
    float k = t_ * t_ * (3 - 2 * t_);
    face->transform().setPosition(glm::mix(from_, to_, k));
    face->transform().setRotation(glm::slerp(fromRot_, eng::Quat(1, 0, 0, 0), k));
  }

 private:
  bool resting_ = false;
  float free_ = 0, still_ = 0, t_ = 0;
  Vec3 from_{0}, to_{0};
  eng::Quat fromRot_ = eng::Quat(1, 0, 0, 0);
};

// A humanoid rig facing +z: Model (the part the clips move) with hips, legs, torso, head and
// two arms; the right hand holds the weapon.
struct Rig {
  SceneObject* model;
  SceneObject* hand;
  SceneObject* armL;
  SceneObject* head;
};

Rig buildRig(eng::Scene& s, SceneObject& root, Color body, Color trim, Color skin, float height) {
  Rig r{};
  SceneObject& model = node(s, &root, "Model", {0, 0, 0}, {0, 0, 0}, {height, height, height});
  r.model = &model;
  SceneObject& legL = node(s, &model, "LegL", {-0.17f, 0.88f, 0});
  mesh(s, &legL, "LegLMesh", Shape::Box, {0, -0.42f, 0}, {0.2f, 0.86f, 0.24f}, trim);
  mesh(s, &legL, "FootL", Shape::Box, {0, -0.84f, 0.06f}, {0.22f, 0.08f, 0.34f},
       pal::fighter::kBoot);
  SceneObject& legR = node(s, &model, "LegR", {0.17f, 0.88f, 0});
  mesh(s, &legR, "LegRMesh", Shape::Box, {0, -0.42f, 0}, {0.2f, 0.86f, 0.24f}, trim);
  mesh(s, &legR, "FootR", Shape::Box, {0, -0.84f, 0.06f}, {0.22f, 0.08f, 0.34f},
       pal::fighter::kBoot);
  mesh(s, &model, "Torso", Shape::Box, {0, 1.2f, 0}, {0.62f, 0.66f, 0.36f}, body);
  mesh(s, &model, "Belt", Shape::Box, {0, 0.9f, 0}, {0.64f, 0.1f, 0.38f}, pal::fighter::kBelt);
  r.head = &mesh(s, &model, "Head", Shape::Sphere, {0, 1.76f, 0}, {0.38f, 0.42f, 0.38f}, skin);
  SceneObject& armL = node(s, &model, "ArmL", {-0.41f, 1.46f, 0}, {-20, 0, 0});
  mesh(s, &armL, "ArmLMesh", Shape::Box, {0, -0.3f, 0}, {0.16f, 0.6f, 0.16f}, body);
  r.armL = &armL;
  SceneObject& armR = node(s, &model, "ArmR", {0.41f, 1.46f, 0}, {kArmRest, 0, 0});
  mesh(s, &armR, "ArmRMesh", Shape::Box, {0, -0.3f, 0}, {0.16f, 0.6f, 0.16f}, body);
  r.hand = &node(s, &armR, "HandR", {0, -0.65f, 0});
  mesh(s, r.hand, "Fist", Shape::Sphere, {0, 0, 0}, {0.13f, 0.13f, 0.13f}, skin);
  return r;
}

// The blow's reach: a trigger along the blade, whatever model the hand holds.
void addWeaponHitbox(eng::Scene& s, SceneObject& hand, const std::string& tag) {
  SceneObject& hit = node(s, &hand, "WeaponHitbox", {0, -0.55f, 0});
  hit.setTag(tag);
  boxTrigger(hit, {0.16f, 1.0f, 0.16f});
}

// The blood effect: a flip-book of splashes and a chip of armour thrown loose the first time it
// shows.
SceneObject& blood(eng::Scene& s, SceneObject& parent, Color armour) {
  SceneObject& b = node(s, &parent, "Blood", {0, 1.2f, 0});
  SceneObject& splash = node(s, &b, "Splash");
  for (int i = 0; i < 5; ++i) {
    float a = i * 1.256f;
    float r = 0.15f + 0.06f * i;
    mesh(s, &splash, "Drop" + std::to_string(i), Shape::Sphere,
         {r * std::cos(a), 0.1f * std::sin(a * 2), r * std::sin(a)}, Vec3(0.1f + 0.03f * i),
         pal::fighter::kBlood);
  }
  splash.add<RandomEnableRender>();
  SceneObject& chip = mesh(s, &b, "ArmourChip", Shape::Box, {0.2f, 0.5f, 0}, {0.22f, 0.08f, 0.18f},
                           armour, {0, 30, 0});
  chip.add<eng::RigidBody>().isKinematic = true;
  chip.add<Parent_null>();
  b.setActive(false);
  return b;
}

SceneObject& buildEnemyFighter(eng::Scene& s, SceneObject& group, const std::string& name, float z,
                               const EnemyLook& look, bool boss) {
  SceneObject& e = node(s, &group, name, {0, 0, z}, {0, 180, 0});
  Rig rig = buildRig(s, e, look.body, look.trim, look.skin, look.height);
  // Alternative helmets: the look is drawn at random when the enemy is enabled.
  SceneObject& helmets = node(s, rig.model, "Helmets");
  mesh(s, &helmets, "HornHelm", Shape::Cone, {0, 2.05f, 0}, {0.42f, 0.35f, 0.42f}, look.trim);
  mesh(s, &helmets, "CapHelm", Shape::Sphere, {0, 1.86f, 0}, {0.42f, 0.28f, 0.42f}, look.trim);
  // A crested helm: a rounded ridge of horsehair, shaded like the rest, not a flat board.
  SceneObject& crest = node(s, &helmets, "Crest");
  mesh(s, &crest, "CrestHelm", Shape::Sphere, {0, 1.86f, 0}, {0.41f, 0.27f, 0.41f}, look.trim);
  mesh(s, &crest, "CrestPlume", Shape::Sphere, {0, 2.0f, -0.04f}, {0.1f, 0.2f, 0.46f},
       pal::fighter::kCrestPlume);
  helmets.add<RandomCharacterDesign>().DesignRandom = true;
  SceneObject& weapon =
      buildWeaponModel(s, rig.hand, boss ? 1 : 2, boss ? 7 : 1 + static_cast<int>(z) % 6);
  (void)weapon;
  addWeaponHitbox(s, *rig.hand, "Enemy");
  boxTrigger(e, {1.2f, 2.0f, 1.2f}, {0, 1, 0});
  auto& anim = e.add<eng::AnimationController>();
  anim.asset = enemyAnimator(look.height);
  auto& h = e.add<EnemyHandler>();
  h.Blood = &blood(s, e, look.trim);
  if (boss) {
    // The shield's body and collider stay on the object the game knocks off; what is drawn hangs
    // below it, so the fallen shield can be laid down beside the boss without touching the body.
    SceneObject& shield = node(s, rig.armL, "Shield", {-0.12f, -0.35f, 0.1f}, {0, 0, 90});
    shield.setTag("shield");
    SceneObject& face = mesh(s, &shield, "ShieldFace", Shape::Cylinder, {0, 0, 0},
                             {0.75f, 0.08f, 0.75f}, pal::fighter::kShieldFace);
    mesh(s, &face, "ShieldBoss", Shape::Sphere, {0, 0.6f, 0}, {0.35f, 0.35f, 0.35f},
         pal::fighter::kShieldBoss);
    auto& body = shield.add<eng::RigidBody>();
    body.isKinematic = true;
    body.mass = 2;
    auto& c = shield.add<eng::SphereCollider>();
    c.radius = 0.5f;
    auto& rest = shield.add<ShieldRest>();
    rest.face = &face;
    rest.boss = &e;
  }
  return e;
}

SceneObject& attackPosition(eng::Scene& s, SceneObject& group, float z) {
  SceneObject& pos = node(s, &group, "AttackPosition", {0, 0, z});
  pos.setTag("AttackPos");
  boxTrigger(pos, {3.0f, 2.0f, track::kAttackPositionDepth}, {0, 1, 0});
  pos.add<AttackPosHandler>();
  return pos;
}

EnemyLook lookOf(const pal::fighter::Look& c, float height) {
  return {c.body, c.trim, c.skin, height};
}

const EnemyLook kLooks[3] = {lookOf(pal::fighter::kEnemies[0], 1.0f),
                             lookOf(pal::fighter::kEnemies[1], 1.05f),
                             lookOf(pal::fighter::kEnemies[2], 0.97f)};

}  // namespace

std::shared_ptr<const eng::AnimatorAsset> playerAnimator() {
  static std::shared_ptr<const eng::AnimatorAsset> cached;
  if (cached) return cached;
  auto a = std::make_shared<eng::AnimatorAsset>();
  auto end = std::make_shared<EndAnimation>();
  a->states.push_back(state("Idle", idleClip()));
  a->states.push_back(state("Run", runClip()));
  a->states.push_back(state("Attack1", attackClip("Attack1", -170, 10, 1.3f), end));
  a->states.push_back(state("Attack2", attackClip("Attack2", -150, -15, 1.3f), end));
  a->states.push_back(state("Attack3", attackClip("Attack3", -180, 20, 1.35f), end));
  a->states.push_back(state("Attack4", attackClip("Attack4", -135, 0, 1.3f), end));
  a->states.push_back(state("defense1", blockClip("defense1", 0.8f, -115), end));
  a->states.push_back(state("defense2", blockClip("defense2", 0.8f, -135), end));
  a->states.push_back(state("Death", deathClip()));
  a->states.push_back(
      state("jump",
            clip("jump", 1.0f, false,
                 with(restPose(0, 1),
                      {curve("Model/LegL", P::RotX, {{0, 0}, {0.3f, -70}, {0.7f, -70}, {1, 0}}),
                       curve("Model/LegR", P::RotX, {{0, 0}, {0.3f, -50}, {0.7f, -50}, {1, 0}}),
                       curve("Model/ArmL", P::RotX, {{0, -20}, {0.3f, -160}, {1, -20}}),
                       curve("Model/ArmR", P::RotX, {{0, kArmRest}, {0.3f, -120}, {1, kArmRest}})}),
                 {{1.0f, "jumpDone"}})));
  a->states.push_back(state(
      "shop", clip("shop", 1.5f, true,
                   with(restPose(0, 1.5f), {curve("Model/ArmR", P::RotX,
                                                  {{0, -150}, {0.75f, -160}, {1.5f, -150}})}))));
  // A flourish of the new weapon after a purchase in the shop.
  a->states.push_back(
      state("ChangeWeapon",
            clip("ChangeWeapon", 0.5f, false,
                 with(restPose(0, 0.5f),
                      {curve("Model/ArmR", P::RotX, {{0, -150}, {0.25f, -200}, {0.5f, -150}}),
                       curve("Model", P::RotY, {{0, 0}, {0.25f, 180}, {0.5f, 360}})}))));
  a->entry = "Idle";

  a->transitions.push_back(any("Death", "Death", Mode::IsTrue));
  a->transitions.push_back(any("ChangeWeapon", "ChangeWeapon", Mode::Rising));
  a->transitions.push_back(atEnd("ChangeWeapon", "shop"));
  for (int i = 1; i <= 4; ++i)
    a->transitions.push_back(
        any("Attack" + std::to_string(i), "Attack" + std::to_string(i), Mode::Rising));
  for (int i = 1; i <= 2; ++i)
    a->transitions.push_back(
        any("defense" + std::to_string(i), "defense" + std::to_string(i), Mode::Rising));
  a->transitions.push_back(any("jump", "jump", Mode::Rising));
  a->transitions.push_back(any("shop", "shop", Mode::Rising));
  for (int i = 1; i <= 4; ++i)
    a->transitions.push_back(atEnd("Attack" + std::to_string(i), "Idle"));
  for (int i = 1; i <= 2; ++i)
    a->transitions.push_back(atEnd("defense" + std::to_string(i), "Idle"));
  a->transitions.push_back(atEnd("jump", "Run"));
  a->transitions.push_back(when("shop", "Run", {{"shop", Mode::IsFalse}}));
  a->transitions.push_back(when("Idle", "Run", {{"Run", Mode::IsTrue}}));
  a->transitions.push_back(when("Idle", "Run", {{"Idle", Mode::IsFalse}}));
  a->transitions.push_back(when("Run", "Idle", {{"Run", Mode::IsFalse}, {"Idle", Mode::IsTrue}}));
  cached = a;
  return cached;
}

std::shared_ptr<const eng::AnimatorAsset> enemyAnimator(float scale) {
  static std::map<float, std::shared_ptr<const eng::AnimatorAsset>> cache;
  if (auto it = cache.find(scale); it != cache.end()) return it->second;
  // A taller fighter strikes lower, so its blade still crosses the player's body at chest
  // height; and it strikes straight, since a turn of its longer arm would carry the blade past
  // the player's side.
  float strike = -glm::degrees(std::acos((1.46f * scale - 1.15f) / (1.7f * scale)));
  float twist = scale > 1.1f ? 0.0f : 1.0f;
  auto a = std::make_shared<eng::AnimatorAsset>();
  a->states.push_back(state("Idle", idleClip()));
  a->states.push_back(state(
      "Intro", clip("Intro", 1.2f, false,
                    with(restPose(0, 1.2f),
                         {curve("Model/ArmR", P::RotX,
                                {{0, kArmRest}, {0.4f, -175}, {0.9f, -175}, {1.2f, kArmRest}}),
                          curve("Model", P::PosY, {{0, 0}, {0.4f, 0.25f}, {0.6f, 0}}),
                          curve("Model/ArmL", P::RotX, {{0, -20}, {0.4f, -90}, {1.2f, -20}})}))));
  a->states.push_back(state("Attack1", attackClip("EnemyAttack1", -165, 12 * twist, 1.3f, strike)));
  a->states.push_back(
      state("Attack2", attackClip("EnemyAttack2", -140, -18 * twist, 1.3f, strike)));
  a->states.push_back(state("Attack3", attackClip("EnemyAttack3", -180, 0, 1.35f, strike)));
  a->states.push_back(state("Defense1", blockClip("Defense1", 0.5f, -115)));
  a->states.push_back(state("Defense2", blockClip("Defense2", 0.5f, -135)));
  a->states.push_back(state("Death", deathClip()));
  a->entry = "Idle";
  a->transitions.push_back(any("Death", "Death", Mode::IsTrue));
  for (int i = 1; i <= 3; ++i)
    a->transitions.push_back(
        any("Attack" + std::to_string(i), "Attack" + std::to_string(i), Mode::Rising));
  for (int i = 1; i <= 2; ++i)
    a->transitions.push_back(
        any("Defense" + std::to_string(i), "Defense" + std::to_string(i), Mode::Rising));
  a->transitions.push_back(when("Idle", "Intro", {{"Intro", Mode::Rising}}));
  for (const char* s : {"Intro", "Attack1", "Attack2", "Attack3", "Defense1", "Defense2"})
    a->transitions.push_back(atEnd(s, "Idle"));
  cache[scale] = a;
  return a;
}

SceneObject& buildPlayer(eng::Scene& s) {
  SceneObject& p = node(s, nullptr, "Player");
  p.setTag("jump");
  Rig rig = buildRig(s, p, pal::hero::kBody, pal::hero::kTrim, pal::hero::kSkin, 1.0f);
  mesh(s, rig.model, "Helm", Shape::Sphere, {0, 1.84f, 0}, {0.42f, 0.3f, 0.42f}, pal::hero::kGold);
  mesh(s, rig.model, "Plume", Shape::Sphere, {0, 1.98f, -0.04f}, {0.1f, 0.2f, 0.44f},
       pal::hero::kPlume);
  mesh(s, rig.model, "Cape", Shape::Box, {0, 1.1f, -0.22f}, {0.56f, 0.8f, 0.05f}, pal::hero::kCape);
  // The weapon inventory in the hand: one group a category, one model a weapon, all hidden
  // until the level composition shows the equipped one.
  SceneObject& inventory = node(s, rig.hand, "WeaponInventory");
  inventory.setTag("Weapons");
  for (size_t c = 0; c < data::kWeaponCategories.size(); ++c) {
    SceneObject& group = node(s, &inventory, std::string(data::kWeaponCategories[c].word) + "s");
    for (int n = 1; n <= data::kWeaponCategories[c].count; ++n)
      buildWeaponModel(s, &group, static_cast<int>(c), n).setActive(false);
  }
  addWeaponHitbox(s, *rig.hand, "Weapon");
  auto& body = p.add<eng::BoxCollider>();
  body.size = {1.2f, 1.8f, 0.9f};
  body.center = {0, 0.9f, 0};
  body.isTrigger = true;
  auto& anim = p.add<eng::AnimationController>();
  anim.asset = playerAnimator();
  auto& h = p.add<CharacterHandler>();
  h.Blood = &blood(s, p, pal::hero::kGold);
  // The burst of a nicely timed defence.
  SceneObject& burst = node(s, &p, "DefendParticle", {0, 1.3f, 0.6f});
  burst.add<eng::ParticleSystem>().configure({.looping = false,
                                              .duration = 0.2f,
                                              .rate = 0,
                                              .burst = 40,
                                              .lifetime = 0.6f,
                                              .startSpeed = 4,
                                              .startSize = 0.08f,
                                              .gravity = {0, -3, 0},
                                              .boxSize = {0.2f, 0.2f, 0.2f},
                                              .spread = 1.0f,
                                              .color = pal::fighter::kDefendBurst});
  return p;
}

SceneObject& buildEnemyGroup(eng::Scene& s, int index, float position) {
  SceneObject& group = node(s, nullptr, "Enemy" + std::to_string(index + 1));
  group.setTag("enemyman");
  attackPosition(s, group, position);
  SceneObject& fighter =
      buildEnemyFighter(s, group, "EnemyFighter" + std::to_string(index + 1),
                        position + track::kEnemyBehindPosition, kLooks[index % 3], false);
  (void)fighter;
  group.setActive(false);
  return group;
}

SceneObject& buildBoss(eng::Scene& s, float position) {
  SceneObject& root = node(s, nullptr, "BossRoot");
  root.setTag("bos");
  attackPosition(s, root, position);
  EnemyLook look = lookOf(pal::fighter::kBoss, 1.3f);
  buildEnemyFighter(s, root, "Boss", position + track::kEnemyBehindPosition + 0.1f, look, true);
  root.setActive(false);
  return root;
}

}  // namespace scenes
