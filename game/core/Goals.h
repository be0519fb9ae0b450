#pragma once
// The goals checklist of the gameplay interface: one toggle row per goal of the level in play,
// switched off as soon as the level reaches that goal. A goal is tied to one step of the level
// script and is reached when that step's conditions hold, whether or not the script has got
// there yet. Display only: the level script decides the win. Each goal has an English and a
// Russian text; the rows are written in the language in use when the level starts.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldTraits.h"
#include "engine/ui/Controls.h"

namespace qp {
class Registry;
}

namespace qp::game {

class Goals : public Component {
 public:
  // The goal list of one level, as the level designer wrote it.
  struct Level {
    int levelNumber = 0;             // not used: levels are found by their position
    std::vector<std::string> text;   // goal texts in display order, in English
    std::vector<std::string> ru;     // the same goals in Russian; empty: the English ones
    std::vector<int> actionID;       // for goal i, the script step that reaches it
    // The texts to show in language `lng` ("ru"; anything else is English).
    const std::vector<std::string>& texts(const std::string& lng) const { return lng == "ru" && !ru.empty() ? ru : text; }
    static void describe(FieldList<Level>& l) {
      l.add("levelNumber", &Level::levelNumber)
          .add("text", &Level::text)
          .add("ru", &Level::ru)
          .add("actionID", &Level::actionID);
    }
  };

  inline static Ref<Goals> Instance;
  std::vector<Ref<Toggle>> toggles;  // goal rows; each has a child "Label" with a text
  std::vector<Level> levels;         // position n - 1 holds level number n
  int curActionID = 0;
  // The language the rows are written in: "ru" or "en"; empty follows the interface language.
  std::string language;

  void StartLevel(int levelNumber);
  // Writes the rows of the level in play in language `lng` and keeps it for later starts.
  void SetLanguage(const std::string& lng);
  // Any-order rule, every frame: ticks off each open goal whose step is complete now.
  void anyOne();
  // In-order rule, offered as an alternative: ticks off each open goal whose step the script
  // has passed.
  void oneByone();

  // The goal list in play, if a level has started.
  const Level* currentLevel() const { return curLevel ? &*curLevel : nullptr; }

  void onFrame() override { anyOne(); }

 protected:
  void onCreate() override { Instance = Ref<Goals>(this); }

 private:
  std::optional<Level> curLevel;

  std::string shownLanguage() const;
  void writeLabels();
};

void registerGoals(Registry& registry);

}  // namespace qp::game
