#pragma once
#include "platform/core/core.h"

// The boot scene's only behaviour: loads the gameplay scene.
class loadlevel : public eng::Behaviour {
 public:
  void start() override;

 private:
  eng::Sequence load();
};
