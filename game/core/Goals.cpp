/*
 * Keeps the goal rows in step with the level script. Starting a level copies its goal list into
 * curLevel and switches its rows on; from then on a row that is on means an open goal, and the two
 * checking rules only ever switch rows off. Texts, step numbers and toggles are matched by index,
 * so loops stop at the shorter list. While curLevel is empty, both rules and the label writer do
 * nothing.
 */
#include "game/core/Goals.h"

#include <algorithm>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "game/script/LevelEditor.h"
#include "game/ui/LocalizationSystem.h"

namespace qp::game {

namespace {

void setLabel(Toggle& toggle, const std::string& text) {
  if (SceneObject* label = toggle.object()->findChild("Label"))
    if (auto* t = label->getComponent<Text>()) t->text = text;
}

}  // namespace

void Goals::StartLevel(int levelNumber) {
  // Taken as the baseline for oneByone, which then reacts only once the script moves past this
  // step.
  curActionID = LevelEditor::instance ? LevelEditor::instance->actionID : 0;
  for (auto& t : toggles)
    if (t) t->object()->setActive(false);

  // The game controller passes 1..16; a scene with fewer goal lists shows no goals for the
  // levels it lacks rather than reading past its list.
  if (levelNumber < 1 || levelNumber > static_cast<int>(levels.size())) {
    // Without this the previous level's goals would stay in play and anyOne would go on checking
    // them.
    curLevel.reset();
    Log::global().error("Goals: no goal list for level number " + std::to_string(levelNumber) + " (the scene has " +
                        std::to_string(levels.size()) + ")");
    return;
  }
  curLevel = levels[levelNumber - 1];

  // With 3 texts and 5 toggles, rows 0 to 2 are shown and the other two stay hidden from the loop
  // above.
  const std::size_t rows = std::min(curLevel->texts(shownLanguage()).size(), toggles.size());
  for (std::size_t i = 0; i < rows; ++i) {
    if (!toggles[i]) continue;
    toggles[i]->object()->setActive(true);
    toggles[i]->setIsOn(true);
  }
  writeLabels();
}

std::string Goals::shownLanguage() const {
  // A language set on the checklist itself wins (scenarios and tests); otherwise the interface's.
  std::string lng = language;
  if (lng.empty() && LocalizationSystem::instance) lng = LocalizationSystem::instance->language;
  if (lng.empty()) lng = LocalizationSystem::languageForDevice(Application::global().deviceLanguage());
  return lng == "ru" ? "ru" : "en";
}

void Goals::writeLabels() {
  if (!curLevel) return;
  const std::vector<std::string>& texts = curLevel->texts(shownLanguage());
  for (std::size_t i = 0; i < texts.size() && i < toggles.size(); ++i)
    if (toggles[i]) setLabel(*toggles[i], texts[i]);
}

// Only the labels change: the number of visible rows and the goals already reached stay as they
// are.
void Goals::SetLanguage(const std::string& lng) {
  language = lng;
  writeLabels();
}

void Goals::anyOne() {
  LevelEditor* script = LevelEditor::instance.live();
  if (!script || !curLevel) return;
  for (std::size_t i = 0; i < curLevel->actionID.size() && i < toggles.size(); ++i) {
    // A row already off is skipped, so a reached goal stays reached even if its step's conditions
    // stop holding.
    if (!toggles[i] || !toggles[i]->isOn) continue;
    LevelEditor::ActionControl* step = script->CurrentAction(curLevel->actionID[i]);
    if (step && step->CheckActionsCompleted()) toggles[i]->setIsOn(false);
  }
}

void Goals::oneByone() {
  LevelEditor* script = LevelEditor::instance.live();
  if (!script || !curLevel) return;
  if (curActionID >= script->actionID) return;  // the script has not advanced since the last look
  curActionID = script->actionID;
  for (std::size_t i = 0; i < curLevel->actionID.size() && i < toggles.size(); ++i) {
    if (!toggles[i] || !toggles[i]->isOn) continue;
    // Strictly less: a goal tied to step 3 is still open while the script is at 3 and goes off at
    // 4.
    if (curLevel->actionID[i] < script->actionID) toggles[i]->setIsOn(false);
  }
}

void registerGoals(Registry& registry) {
  registry.component<Goals>("Goals")
      .field("toggles", &Goals::toggles)
      .field("levels", &Goals::levels)
      .field("curActionID", &Goals::curActionID)
      .field("language", &Goals::language)
      .method("StartLevel", &Goals::StartLevel)
      .method("anyOne", &Goals::anyOne)
      .method("oneByone", &Goals::oneByone)
      .method("SetLanguage", &Goals::SetLanguage);
}

}  // namespace qp::game
