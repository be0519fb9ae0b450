#pragma once
// The publisher's services: their components, and the start-up step that reads the publisher's
// identifiers (content/publisher.json), installs the Java bridge (the in-process stand-ins
// unless a bridge is installed already) and gives the stand-ins their settings.
namespace qp {
class Registry;
}

namespace qp::game {

void registerServices(Registry& registry);

}  // namespace qp::game
