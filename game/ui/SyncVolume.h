#pragma once
// Keeps the volume sliders of every menu showing the current volumes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"

namespace qp {
class Registry;
}

namespace qp::game {

class SyncVolume : public Component {
 public:
  inline static Ref<SyncVolume> Instance;
  std::vector<Ref<Slider>> slidersall;    // show the all-sounds volume
  std::vector<Ref<Slider>> slidersmusic;  // show the music volume

  void updateVolume();

 protected:
  void onCreate() override { Instance = Ref<SyncVolume>(this); }
};

void registerSyncVolume(Registry& registry);

}  // namespace qp::game
