#pragma once
// The last level's scene carries a LastLevelTrigger; interface elements marked LastLevelUI hide
// themselves whenever they are shown while that scene is loaded.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class LastLevelTrigger : public Component {
 public:
  // Reads as missing once the last level's scene is unloaded.
  inline static Ref<LastLevelTrigger> instance;

 protected:
  void onCreate() override { instance = Ref<LastLevelTrigger>(this); }
};

class LastLevelUI : public Component {
 protected:
  void onEnable() override {
    if (LastLevelTrigger::instance) object()->setActive(false);
  }
};

void registerLastLevel(Registry& registry);

}  // namespace qp::game
