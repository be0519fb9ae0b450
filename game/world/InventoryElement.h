#pragma once
// A pick-up item of a level. Only the data the inventory bar shows is here today: its name
// (spots and the level script match items by it) and its picture in the bar. Picking it up
// with the paw comes with the house world's interaction elements.
#include <string>

#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class InventoryElement : public Component {
 public:
  std::string objName;
  std::string ui_Sprite;  // picture file relative to the content folder
};

void registerInventoryElement(Registry& registry);

}  // namespace qp::game
