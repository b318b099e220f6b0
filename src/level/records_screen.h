#pragma once
// The RECORDS screen over the start panel: accuracy per bar kind as bars, the gold streak,
// levels per tier, the time played and the boss log, read from the records when it opens.
#include <array>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

class RecordsScreen : public eng::Behaviour {
 public:
  // One row a bar kind: the gold, green and red fills drawn over each other from the left,
  // and the figures beside them.
  struct Accuracy {
    eng::Image* gold = nullptr;
    eng::Image* green = nullptr;
    eng::Image* red = nullptr;
    eng::Text* figures = nullptr;
  };

  // Wired by the scene.
  eng::SceneObject* panel = nullptr;
  std::array<Accuracy, 2> accuracy{};  // attack, defence
  eng::Text* streak = nullptr;
  std::array<eng::Text*, 3> tiers{};  // easy, normal, hard
  eng::Text* timePlayed = nullptr;
  std::vector<eng::Text*> bossRows;
  eng::Text* bossMore = nullptr;

  void Open();
  void Close();
};

// "1 h 05 min", "12 min", "45 s": the time played as a player reads it.
std::string playedText(int64_t seconds);
