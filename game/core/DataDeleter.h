#pragma once
// Wipes the whole preference store when it first becomes active: progress, volumes and every
// flag. The record already in memory is left alone; the next save stores it again.
#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class DataDeleter : public Component {
 protected:
  void onStart() override;
};

void registerDataDeleter(Registry& registry);

}  // namespace qp::game
