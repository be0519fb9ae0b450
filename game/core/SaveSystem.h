#pragma once
// The player's persistent state: one small record (level progress and the two volumes) kept as
// JSON text under "GameData" in the preference store. The single instance loads the record as
// soon as its object is created, so every other manager finds it in memory when it starts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
template <class T>
class FieldList;
}  // namespace qp

namespace qp::game {

class SaveSystem : public Component {
 public:
  struct SaveData {
    int levelProgress = 0;  // highest unlocked level index
    float volumeAll = 100;  // percent
    float music = 100;      // percent
    static void describe(FieldList<SaveData>& l);
  };

  inline static Ref<SaveSystem> instance;
  SaveData saveData;

  int Level() const { return saveData.levelProgress; }
  void SetNewLevel(int newLvl);
  float VolumeAll() const { return saveData.volumeAll; }
  void SetVolumeAll(float v);
  float Music() const { return saveData.music; }
  void SetVolumeMusic(float v);
  void LoadSavedData();
  void SavePlayerData();

 protected:
  void onCreate() override;
};

void registerSaveSystem(Registry& registry);

}  // namespace qp::game
