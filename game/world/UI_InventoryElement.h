#pragma once
// One slot of the inventory bar: its image shows the picture of the item it stands for.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/world/InventoryElement.h"

namespace qp {
class Registry;
}

namespace qp::game {

class UI_InventoryElement : public Component {
 public:
  Ref<Image> image;

  void SetInventoryData(InventoryElement* elem);
  // The item keeps its data readable after its object is gone (a used item is still matched
  // by name).
  const Ref<InventoryElement>& MyElement() const { return myElement; }
  const Ref<Image>& MySprite() const { return image; }

 protected:
  void onDestroy() override { myElement.reset(); }

 private:
  Ref<InventoryElement> myElement;
};

void registerUIInventoryElement(Registry& registry);

}  // namespace qp::game
