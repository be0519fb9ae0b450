#pragma once
// A breakable object. The cat breaks it by holding still at it for `delay` seconds after a paw
// press; it then shows its broken look, hands over its items and may switch residents' logic.
// An enemy resident walking into it while it is broken gets angry and may repair it. Once
// broken, it counts as broken for good (a repair only restores its look).
#include <string>
#include <vector>

#include "game/world/InteractionElement.h"

namespace qp::game {

class InventoryElement;

class Destruction : public InteractionElement {
 public:
  bool turnLogicByList = false;
  bool turnLogicWhenRepair = false;
  bool turnOffAfterAction = false;
  Ref<SceneObject> clearElement;
  Ref<SceneObject> brokenElement;
  bool initializeAsBroken = false;
  bool canBeRepair = true;
  float AI_yRotation = 180;
  float delay = 0;
  Ref<InventoryElement> addToInventory;
  std::vector<Ref<InventoryElement>> addToInventoryMultiple;
  bool broken = false;
  bool alreadyDetected = false;
  Ref<SceneObject> angerPoint;
  std::string repairSound;  // clip played on the element's source when a resident repairs it

  void ActivateElement() override;
  void EmergencyDeactivateElement() override;
  bool IsBroken() const { return wasBrokenOnce; }
  void FixElement();

  // Read by tests and probes.
  bool isInAction() const { return inAction; }
  float progress() const { return currentDelay; }
  void onFrame() override;
  void onTriggerStay(Collider& other) override;

 protected:
  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  friend void registerDestruction(Registry& registry);
  bool inAction = false;
  float currentDelay = 0;
  bool wasBrokenOnce = false;
  bool audioBool = false;

  void runLogicChange();
  void Break();
};

void registerDestruction(Registry& registry);

}  // namespace qp::game
