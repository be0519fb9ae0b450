#pragma once
// The publisher services' start-up as a component of the start-up scene, for runs that do not
// start through the game's start-up (a scenario loading "Black"): it installs the in-process
// stand-ins with the content folder's identifiers and the stand-ins' screens, and keeps its
// object for the whole run. When the game's start-up has installed a bridge already it does
// nothing. `Set("advert=watched")` changes a stand-in setting, as --standin does.
#include <string>

#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class PublisherServices : public Component {
 public:
  void Set(std::string keyValue);

 protected:
  void onCreate() override;
};

void registerPublisherServices(Registry& registry);

}  // namespace qp::game
