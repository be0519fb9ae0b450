#pragma once
// The win screen's "Keep run": writes the level run just won (the run recorder's) into the data
// folder's replays/ folder. It sits on an always-shown holder and shows its button only where
// runs are recorded and kept (the window), each time the win screen opens; headless, and in
// scenarios, the button stays hidden. Once the run is kept, the note says so and the button rests
// until the next win.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class KeepRunButton : public Component {
 public:
  Ref<SceneObject> button;    // a child: shown where runs are kept
  Ref<SceneObject> keptNote;  // shown once the run is written
  std::string lastKept;       // the file written last, for messages and checks

  void Keep();

 protected:
  void onEnable() override;
};

void registerKeepRunButton(Registry& registry);

}  // namespace qp::game
