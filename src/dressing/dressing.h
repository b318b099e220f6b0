#pragma once
// Small behaviours that dress the scenes: a random look among an object's children, a
// flip-book of children, a piece thrown loose, and the render resolution.
#include <vector>

#include "platform/core/core.h"

// Shows one child chosen at random each time the object is enabled.
class RandomCharacterDesign : public eng::Behaviour {
 public:
  bool DesignRandom = false;
  std::vector<eng::Transform*> Obj;
  void onEnable() override;

 private:
  int y = 0;
};

// Plays the object's children as a flip-book, one every 0.1 s of game time.
class RandomEnableRender : public eng::Behaviour {
 public:
  RandomEnableRender();
  std::vector<eng::Transform*> Obj;
  void onEnable() override;
  void EnbaleRender();

 private:
  int x = 0;
};

// Cuts the object loose from its parent and throws it forward.
class Parent_null : public eng::Behaviour {
 public:
  void onEnable() override;
};

// Fixes the render resolution at 720 pixels wide, the height from the main camera's aspect.
class SetResolution : public eng::Behaviour {
 public:
  void start() override;
};
