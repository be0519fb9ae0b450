#pragma once
// The cat as a whole. Only what the game controller touches is here today: the single instance
// and the invulnerability flag that a revive sets for a few seconds. The rest of the cat's fate
// (catch, lose, win, the other flags) comes with the cat.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp::game {

class Player : public Component {
 public:
  bool immortal = false;  // the cat cannot be caught
  inline static Ref<Player> instance;

 protected:
  void onCreate() override { instance = Ref<Player>(this); }
};

}  // namespace qp::game
