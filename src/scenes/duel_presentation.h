#pragma once
// How the duel reads on screen, on top of the rules: one fight HUD at a time, a stamp and a
// bar flash for every judged press, an impact (flash, sparks, camera kick) for every blow, the
// first level's hint and the start panel's texts fading with their plates. It only draws: it
// sets drawing-only fields (UI draw alphas, mesh flashes, the camera's draw offset) and its own
// objects, and never touches the game's state, time, tweens or random numbers.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/palette.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "platform/world/world.h"

namespace scenes {

class DuelPresentation : public eng::Behaviour {
 public:
  // Wired by the scene builder.
  std::array<eng::SceneObject*, 6> bars{};  // the three attack bars, then the three defence bars
  eng::SceneObject* stamp = nullptr;        // the verdict stamp (a text)
  eng::SceneObject* shieldLine = nullptr;   // "Only a gold hit breaks the shield!"
  eng::SceneObject* hint = nullptr;         // the first level's hint
  // What the progress row's coins and stars mean, for the first levels after the first.
  eng::SceneObject* progressHint = nullptr;
  eng::ParticleSystem* sparks = nullptr;
  // Texts that fade with the image of the object they follow.
  std::vector<std::pair<eng::SceneObject*, eng::Image*>> fadeWith;

  // The stamp of a judged press: its word and whether it is the shield's (for the line).
  struct Verdict {
    std::string word;
    eng::Color color;
    bool shielded = false;
  };
  static Verdict verdictFor(bool attack, const std::string& result, bool shieldUp);

  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void onJudged(bool attack, const std::string& result);
  void watchBlows(float dt);
  void impact(eng::SceneObject& struck, eng::Vec3 at, bool hit);
  void showHud();
  void animate(float dt);
  void showProgressHint(float dt);
  bool judgementTextUp() const;
  std::vector<eng::MeshRenderer*>& meshesOf(eng::SceneObject& o);

  int subscription_ = 0;
  bool firstLevel_ = false;
  // Real seconds the progress hint has been up, and from when it fades (negative: not yet).
  float progressHintAge_ = -1, progressHintFadeAt_ = -1;
  bool judgedOnce_ = false;
  bool shieldLineShown_ = false;
  // Raise order of the bars, to tell the newest one.
  std::array<int64_t, 6> raisedAt_{};
  std::array<bool, 6> wasActive_{};
  // Where each bar stands when no shake moves it.
  std::array<eng::Vec2, 6> barRest_{};
  // Judged since it was last raised: its headline (ATTACK!, DEFEND!) is no longer true.
  std::array<bool, 6> judged_{};
  int64_t raises_ = 0;
  // Effects in flight, in real seconds since they began (negative: none).
  float stampAge_ = -1, lineAge_ = -1, flashAge_ = -1, kickAge_ = -1, struckAge_ = -1;
  int flashBar_ = -1;
  eng::Color flashColor_ = pal::kWhite;
  eng::Vec3 kickDir_{0, 0, 0};
  float kickStrength_ = 0, struckStrength_ = 0;
  eng::SceneObject* struck_ = nullptr;
  // What the last frame saw of the blows.
  eng::SceneObject* watchedEnemy_ = nullptr;
  bool enemyTaking_ = false, enemyDead_ = false, heroBlocking_ = false, heroDead_ = false;
  bool shieldWasUp_ = false;
  std::unordered_map<eng::Image*, float> fadeBase_;
  std::unordered_map<eng::SceneObject*, std::vector<eng::MeshRenderer*>> meshes_;
};

}  // namespace scenes
