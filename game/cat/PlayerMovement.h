#pragma once
// Moves the cat. Once per physics step it reads the steering (the on-screen joystick, or the
// "Horizontal"/"Vertical" axes without one), smooths it, keeps the cat inside its room's floor
// bounds, stops it in front of "Blockator" colliders, moves its body and turns it to face the
// way it goes. It also keeps the cat's room occupancy, drives the cat's animator, and carries
// out the cat's part of being caught and of winning.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace qp {
class Registry;
}  // namespace qp

namespace qp::game {

class Door;
class EnemyNPC_AI;
class Room;

class PlayerMovement : public Component {
 public:
  inline static Ref<PlayerMovement> instance;
  Ref<Rigidbody> rig;
  Vec2 minMaxX;
  Vec2 minMaxY;
  Ref<Door> lastDoor;
  Ref<Room> prevRoom;
  Ref<Room> currentRoom;
  bool fullStealth = false;
  bool stealthMovement = false;
  bool active = true;
  float speed = 0;
  bool rotate = true;
  Vec2 movement;
  float smoothSpeed = 0;
  Vec2 move;
  Ref<SceneObject> body;
  float smoothRotation = 0;  // carried; nothing reads it
  Ref<Animator> anim;
  float animSpeed = 0;
  bool assMovement = false;  // carried; nothing reads it
  bool initialized = false;
  bool bugFixRequired = false;
  Vec3 pos;

  void Initialize();
  bool CanMove() const { return active; }
  void MakePlayerStop(bool stop) { active = !stop; }
  void MakePlayerRotate(bool stop) { rotate = stop; }
  bool PlayerMakeSomeMovement() const;
  void UseStealthAbility(bool hide);
  void GetPlayerInFullStealth(bool stealth) { fullStealth = stealth; }
  bool IsInFullStealth() const { return fullStealth; }
  float ToOne(float current, float required, float smooth) const;
  static float ControlOfMinMaxYMovement(float currentY, Vec2 minMaxY);

  void SetStartRoom(Room* room);
  void SetNewRoomThrowDoor(Room* room, Door* door);
  void MoveToPrevRoom();
  void SetRoomDimentions(Vec2 x, Vec2 y) {
    minMaxX = x;
    minMaxY = y;
  }
  Room* PlayerRoom() const { return currentRoom.get(); }
  void PermanentTeleportBugFix();

  void AnimationControl(Vec2 m);
  void Rotate(Vec3 look);
  void InteractionAnimations(const std::string& action);
  void Idle();
  void Win();

  void CatchReaction(EnemyNPC_AI* executor);
  void GreenMile(SceneObject* pos, EnemyNPC_AI* executor);
  void Execution(EnemyNPC_AI* executor);
  void onPhysicsStep() override;

 protected:
  void onCreate() override { Initialize(); }

 private:
  void ControlStep();
  void play(const std::string& state);
  void faceTowards(Vec3 target);
};

void registerPlayerMovement(Registry& registry);

}  // namespace qp::game
