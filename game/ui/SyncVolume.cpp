#include "game/ui/SyncVolume.h"

#include "engine/scene/Registry.h"
#include "game/ui/VolumeSystem.h"

namespace qp::game {

// Display only: the sliders are set without reporting a change, so a slider whose change sets
// the volume is not sent round again by showing the volume it just set.
void SyncVolume::updateVolume() {
  if (!VolumeSystem::instance) return;
  const float all = VolumeSystem::instance->volumeValueAll / 100;
  const float music = VolumeSystem::instance->volumeValueMusic / 100;
  for (auto& s : slidersall)
    if (s) s->setValueWithoutNotify(all);
  for (auto& s : slidersmusic)
    if (s) s->setValueWithoutNotify(music);
}

void registerSyncVolume(Registry& registry) {
  registry.component<SyncVolume>("SyncVolume")
      .field("slidersall", &SyncVolume::slidersall)
      .field("slidersmusic", &SyncVolume::slidersmusic)
      .method("updateVolume", &SyncVolume::updateVolume);
}

}  // namespace qp::game
