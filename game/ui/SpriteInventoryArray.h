#pragma once
// One entry of the table of inventory pictures: an item name and its picture.
#include <string>

#include "engine/scene/FieldTraits.h"

namespace qp::game {

struct SpriteInventoryArray {
  std::string name;    // the item's objName (exact, case-sensitive)
  std::string sprite;  // picture file relative to the content folder
  static void describe(FieldList<SpriteInventoryArray>& l) {
    l.add("name", &SpriteInventoryArray::name).add("sprite", &SpriteInventoryArray::sprite);
  }
};

}  // namespace qp::game
