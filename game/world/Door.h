#pragma once
// A door of a room, paired with a brother door in the neighbouring room. The cat passes it with
// the paw and comes out at the brother's spawn point; residents pass it on their routes. Both
// passages are short routines on the door: the opening animation, the open pictures on both
// sides, the opening sound here and the closing sound at the brother door.
#include <string>

#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/InteractionElement.h"

namespace qp {
class SpriteRenderer;
}

namespace qp::game {

class Basic_AI;
class Room;

class Door : public InteractionElement {
 public:
  Ref<Room> myRoom;
  Ref<SceneObject> spawnZone;  // always the door object's first child
  Ref<SpriteRenderer> open_mySide;
  Ref<SpriteRenderer> open_fromBrotherSide;
  std::string openDoor;   // clip played here when this door opens
  std::string closeDoor;  // clip played at the brother door when a passage through here ends
  Ref<SceneObject> startRotation;  // carried; nothing reads it
  Ref<Door> brotherDoor;

  void ActivateElement() override;
  void OpenDoor();
  void DoorVisualControl(bool open);
  Routine GetAIToBrotherDoor(Ref<Basic_AI> ai, bool wasClosed);
  Routine GetPlayerToBrotherDoor();

  bool carryingCat() const { return inAction; }
  void onTriggerStay(Collider& other) override;

 protected:
  void onCreate() override;

 private:
  friend void registerDoor(Registry& registry);
  bool inAction = false;
  int residentsPassing = 0;         // resident passages under way through this door
  bool closedForResidents = false;  // a passer switched it on; off again after the last one

  // One resident passage is over (through or cut short).
  void residentThrough();
  void play(const std::string& clip);
  std::string describe() const;
};

void registerDoor(Registry& registry);

}  // namespace qp::game
