#pragma once
// A switch the player flips between on and off. It keeps the choice under its key in the store
// (1 for off, written only when flipped, so a store whose player never touched it keeps the key
// set it had), sets the platform's flag for it and shows its button's waves while on and its
// cross while off. What the flag does is the front end's business.
#include <string_view>

#include "platform/engine/engine.h"

class StoredSwitch : public eng::Behaviour {
 public:
  eng::SceneObject* Waves = nullptr;
  eng::SceneObject* Cross = nullptr;

  void start() override;
  void Toggle();

 protected:
  explicit StoredSwitch(std::string_view key);
  // The platform's flag: whether the thing is off now.
  virtual bool off() const = 0;
  // Sets the flag: from the store at the start, or flipped by the player.
  virtual void setOff(bool off, bool byPlayer) = 0;
  // After a flip is kept and shown.
  virtual void flipped(bool /*off*/) {}
  virtual void show();

 private:
  std::string_view key_;
};
