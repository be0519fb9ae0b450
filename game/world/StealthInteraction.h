#pragma once
// A hiding spot: a paw press at it hides the cat's body, switches the spot to its look with the
// cat inside and puts the cat in full stealth, the cat's only protection from being seen. The
// cat comes out when the player steers (while the cat's movement is active), when the spot stops
// being the cat's current element, and when the level is won. No time limit.
#include <string>

#include "engine/core/Ref.h"
#include "game/world/InteractionElement.h"

namespace qp::game {

class StealthInteraction : public InteractionElement {
 public:
  Ref<SceneObject> emptyElement;     // the spot's look without the cat
  Ref<SceneObject> fullAnimElement;  // its animated look with the cat inside
  std::string hideSound;   // clip played on the spot's source when the cat hides in it
  std::string leaveSound;  // clip played when the cat comes out

  bool IsOccupied() const { return inAction; }

  // Hides the cat here (nothing when it is hidden here already).
  void ActivateElement() override;
  // Lets the cat out: its body shown, full stealth cleared, the empty look back.
  void EmergencyDeactivateElement() override;
  // Offers the spot; its press window only while the cat is not hidden.
  void onTriggerStay(Collider& other) override;
  void onFrame() override;

 protected:
  void onStart() override;
  void onDisable() override;

 private:
  friend void registerStealthInteraction(Registry& registry);
  bool inAction = false;  // the cat is hidden in this spot

  void showLook(bool occupied);
};

void registerStealthInteraction(Registry& registry);

}  // namespace qp::game
