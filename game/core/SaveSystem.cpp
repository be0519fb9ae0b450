#include "game/core/SaveSystem.h"

#include "engine/appsupport/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "game/core/PreferenceKeys.h"
#include "game/core/SaveDataText.h"

namespace qp::game {

void SaveSystem::SaveData::describe(FieldList<SaveData>& l) {
  l.add("levelProgress", &SaveData::levelProgress).add("volumeAll", &SaveData::volumeAll).add("music", &SaveData::music);
}

void SaveSystem::onCreate() {
  instance = Ref<SaveSystem>(this);
  LoadSavedData();
}

void SaveSystem::LoadSavedData() {
  PreferenceStore& store = preferences();
  if (!store.hasKey(prefkeys::kGameData)) {
    SavePlayerData();
    return;
  }
  const std::string text = store.getString(prefkeys::kGameData);
  std::string why;
  if (saveDataFromText(text, saveData, why)) return;

  // The record stays at its starting values in memory and the next save replaces the stored
  // text. That text may still be the player's progress, damaged in a way a person can mend:
  // keep a copy under a second key first, and only the first one, so that later saves of the
  // replacement record never bury it.
  std::string where;
  if (!store.hasKey(prefkeys::kGameDataDamaged)) {
    store.setString(prefkeys::kGameDataDamaged, text);
    where = "it is kept under \"" + std::string(prefkeys::kGameDataDamaged) + "\"";
  } else {
    where = "an earlier unreadable record is already kept under \"" + std::string(prefkeys::kGameDataDamaged) +
            "\" and stays there";
  }
  Log::global().error("SaveSystem: the record under \"" + std::string(prefkeys::kGameData) +
                      "\" cannot be read (" + why + "); the starting values are used, " + where);
}

void SaveSystem::SavePlayerData() {
  const std::string text = saveDataToText(saveData);
  preferences().setString(prefkeys::kGameData, text);
  Log::global().write(text);
}

void SaveSystem::SetNewLevel(int newLvl) {
  saveData.levelProgress = newLvl;
  SavePlayerData();
}

void SaveSystem::SetVolumeAll(float v) {
  saveData.volumeAll = v;
  SavePlayerData();
}

void SaveSystem::SetVolumeMusic(float v) {
  saveData.music = v;
  SavePlayerData();
}

void registerSaveSystem(Registry& registry) {
  registry.component<SaveSystem>("SaveSystem")
      .field("saveData", &SaveSystem::saveData)
      .method("SetNewLevel", &SaveSystem::SetNewLevel)
      .method("SetVolumeAll", &SaveSystem::SetVolumeAll)
      .method("SetVolumeMusic", &SaveSystem::SetVolumeMusic)
      .method("LoadSavedData", &SaveSystem::LoadSavedData)
      .method("SavePlayerData", &SaveSystem::SavePlayerData);
}

}  // namespace qp::game
