#include "game/ui/VolumeSystem.h"

#include <algorithm>

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/core/CoreController.h"
#include "game/core/SaveSystem.h"
#include "game/ui/DontStopVolume.h"
#include "game/ui/SyncVolume.h"

namespace qp::game {

namespace {

bool isMusic(const AudioSource& s) { return s.object() && s.object()->getComponent<DontStopVolume>() != nullptr; }

}  // namespace

void VolumeSystem::onStart() {
  if (SaveSystem::instance) {
    volumeValueAll = SaveSystem::instance->saveData.volumeAll;
    volumeValueMusic = SaveSystem::instance->saveData.music;
    if (CoreController::instance && CoreController::instance->menuMusic)
      CoreController::instance->menuMusic->setVolume(volumeValueMusic / 100);
  }
  CreateAndSetAudio();
}

// The list is collected at every level load and every return to the start menu for the whole
// run. Listing a source once and dropping sources that are gone keeps it as long as the set of
// live sources, however long the session; every slider step walks it.
void VolumeSystem::addOnce(AudioSource* source) {
  if (std::find(audioList.begin(), audioList.end(), source) == audioList.end())
    audioList.push_back(Ref<AudioSource>(source));
}

void VolumeSystem::CreateAndSetAudio() {
  std::erase_if(audioList, [](const Ref<AudioSource>& s) { return !s; });
  for (AudioSource* s : world()->findComponents<AudioSource>())
    if (s->isActiveAndEnabled()) addOnce(s);

  // The music source is taken out of the list: it gets the music volume instead.
  for (auto& s : audioList)
    if (s && isMusic(*s)) {
      music = s;
      s.reset();
    }
  std::erase_if(audioList, [](const Ref<AudioSource>& s) { return !s.isSet(); });

  if (auto* own = getComponent<AudioSource>()) addOnce(own);
  SetVolumeAllValue();
  SetMusicValue();
}

// Stopped sounds stay stopped after the pause; each plays again when its owner next plays it.
void VolumeSystem::AudioOnPause() {
  for (auto& s : audioList) {
    if (!s) continue;
    if (!isMusic(*s)) {
      s->Stop();
    } else {
      music = s;
      s.reset();
    }
  }
  std::erase_if(audioList, [](const Ref<AudioSource>& s) { return !s.isSet(); });
}

void VolumeSystem::SetVolumeAllValue() {
  for (auto& s : audioList)
    if (s) s->setVolume(volumeValueAll / 100);
}

// Every music source there is: the menu's and the level's, which play one after the other, so
// the one not playing now has the volume the slider shows when it starts again.
void VolumeSystem::SetMusicValue() {
  if (music) music->setVolume(volumeValueMusic / 100);
  for (AudioSource* s : world()->findComponents<AudioSource>())
    if (isMusic(*s)) s->setVolume(volumeValueMusic / 100);
}

void VolumeSystem::SetVolumeAll(float newValue) {
  volumeValueAll = newValue;
  if (SaveSystem::instance) SaveSystem::instance->SetVolumeAll(newValue);
  Application::global().setCursorVisible(true);
  Application::global().setCursorLocked(false);
  SetVolumeAllValue();
  if (SyncVolume::Instance) SyncVolume::Instance->updateVolume();
}

void VolumeSystem::SetVolumeMusic(float newValue) {
  volumeValueMusic = newValue;
  if (SaveSystem::instance) SaveSystem::instance->SetVolumeMusic(newValue);
  Application::global().setCursorVisible(true);
  Application::global().setCursorLocked(false);
  SetMusicValue();
  if (SyncVolume::Instance) SyncVolume::Instance->updateVolume();
}

void registerVolumeSystem(Registry& registry) {
  registry.component<VolumeSystem>("VolumeSystem")
      .field("volumeValueAll", &VolumeSystem::volumeValueAll)
      .field("volumeValueMusic", &VolumeSystem::volumeValueMusic)
      .field("audioList", &VolumeSystem::audioList)
      .method("SetVolumeAll", &VolumeSystem::SetVolumeAll)
      .method("SetVolumeMusic", &VolumeSystem::SetVolumeMusic)
      .method("CreateAndSetAudio", &VolumeSystem::CreateAndSetAudio)
      .method("AudioOnPause", &VolumeSystem::AudioOnPause)
      .method("SetVolumeAllValue", &VolumeSystem::SetVolumeAllValue)
      .method("SetMusicValue", &VolumeSystem::SetMusicValue);
}

}  // namespace qp::game
