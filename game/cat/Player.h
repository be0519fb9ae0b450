#pragma once
// The cat as a whole: the flags that decide its fate and that much of the game reads (frozen,
// uncatchable, who is catching it), whether an enemy shares its room, sending enemies back out
// of its room after a revive, the start of a catch, and the cat's side of winning a level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace qp {
class Registry;
}

namespace qp::game {

class EnemyNPC_AI;

class Player : public Component {
 public:
  bool immortal = false;  // the cat cannot be caught and may use doors with enemies in the room
  inline static Ref<Player> instance;
  Ref<EnemyNPC_AI> catcher;
  bool stopAllActions = false;  // frozen: no movement, no element use, no door

  void Activate();
  // An awake enemy that is not busy with its anger stands in the cat's room (never while
  // immortal). Refreshes the list of enemies first.
  bool EnemiesInPlayerRoom();
  // Sends the awake, non-angry enemies in the cat's room back where they came from, all or none.
  void RemoveEnemiesInPrevRoom(bool& suc);
  void Lose(EnemyNPC_AI* enemy);
  void Win();
  Routine WinRoutine();

  bool hasWon() const { return win; }

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  friend void registerPlayer(Registry& registry);
  bool lose = false;  // carried; nothing uses it
  bool win = false;
  std::vector<Ref<EnemyNPC_AI>> enemies;

  void refreshEnemies();
  bool inCatRoomAwakeAndCalm(const EnemyNPC_AI& e) const;
};

void registerPlayer(Registry& registry);

}  // namespace qp::game
