#pragma once
// Connects the paw button to the interaction elements: it remembers the cat's current element,
// turns a paw press into that element's ActivateElement, breaks the action off when the cat
// steers, and runs the cat's destruction effects (particles, a working sound, the body hidden)
// while the cat breaks something.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace qp {
class Registry;
}  // namespace qp

namespace qp::game {

class InteractionElement;

class PlayerInteraction : public Component {
 public:
  inline static Ref<PlayerInteraction> instance;
  Ref<InteractionElement> lastInteractionElement;
  Ref<SceneObject> destructionParticles;
  std::vector<Ref<ParticleSystem>> particles;
  Ref<AudioSource> destructionProcessSound;
  bool actionRequired = false;  // the paw was pressed and the press is not consumed yet

  void Initialize();
  // Setting none deactivates the previous element first; a new element over an old one does not.
  void SetInteractionElement(InteractionElement* element);
  InteractionElement* GetInteractionElement();
  void UseInteractionElement();
  void StopAction();
  void Win();
  void MakeVisualAction(bool) {}
  void ActivateDestructionSystem(bool activate, SceneObject* destr);

  bool isInAction() const { return inAction; }
  void onFrame() override;

 protected:
  void onCreate() override { Initialize(); }

 private:
  friend void registerPlayerInteraction(Registry& registry);
  bool inAction = false;
  bool initialized = false;
};

void registerPlayerInteraction(Registry& registry);

}  // namespace qp::game
