#pragma once
// A pick-up item of a level: an interaction element the cat takes with the paw (or that a
// breakable hands over). Spots and the level script match items by `objName`; the bar shows
// `ui_Sprite`.
#include <string>

#include "game/world/InteractionElement.h"

namespace qp::game {

class InventoryElement : public InteractionElement {
 public:
  std::string objName;
  int count = 1;
  std::string ui_Sprite;  // picture file relative to the content folder
  bool changeLogicByList = false;
  Ref<SceneObject> activate;
  Ref<SceneObject> dectivate;

  // The pick-up: the item goes into the inventory `count` times and vanishes from the room.
  void ActivateElement() override;
};

void registerInventoryElement(Registry& registry);

}  // namespace qp::game
