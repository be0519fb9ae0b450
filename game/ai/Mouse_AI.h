#pragma once
// The mouse: a small resident with a behaviour of its own (no action points). It stays at home
// until its item-use spot is complete (the bait is laid). From then on it runs out to its spot
// while the cat is out of its room, runs home while the cat is visible in the room, and holds
// still while the cat hides there; once the cat has hidden in the room for `scareTimer` seconds
// in all, it comes out for good. Then the cat, not hidden, catches it by touching it: the cat
// plays its catch, stands still for `lifeTimer` seconds and receives the mouse's item, and the
// mouse is gone.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace qp {
class Animator;
class Registry;
}  // namespace qp

namespace qp::game {

class InventoryAction;
class InventoryElement;
class Room;

class Mouse_AI : public Component {
 public:
  Mouse_AI();
  ~Mouse_AI() override;

  Ref<InventoryAction> myAction;      // its completion wakes the mouse
  Ref<SceneObject> actionPointMove;   // where the mouse comes out to
  Ref<InventoryElement> giveToPlayer;  // what the cat gets for the catch
  Ref<SceneObject> body;              // turned in yaw; may be absent
  float scareTimer = 2;               // hidden seconds still needed; only ever counts down
  bool completeAll = false;           // out for good: catchable
  Vec3 pos;                           // home: the body's world position at creation
  Vec3 eulers;                        // the body's local rotation at creation
  Ref<Room> myRoom;
  float movementSpeed = 3;
  Ref<Animator> anim;
  float animSpeed = 0;
  float currentSpeed = 0;  // 1 while running, 0 when standing at its target
  bool die = false;        // caught
  float lifeTimer = 0.7f;  // seconds from the catch to the hand-over
  std::string squeak;      // clip played on the mouse's own audio source when it is caught

  void Action();
  void AnimationController();
  // One running frame toward `point`; true on arrival.
  bool MoveToDirectPoint(Vec3 point);
  // The body faces `look`.
  void Rotate(Vec3 look);

  void onFrame() override;
  // The catch: the cat, not hidden, touches the mouse that is out for good.
  void onTriggerStay(Collider& other) override;

 protected:
  void onCreate() override;
  void onDisable() override;

 private:
  bool given = false;  // the catch is over: the cat let go and the item handed over

  // Lets the cat go, hands the item over and switches the mouse off.
  void finishCatch();
};

void registerMouseAI(Registry& registry);

}  // namespace qp::game
