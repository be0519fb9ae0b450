/*
 * Counts failures and hint steps per level in the preferences and turns the script step behind the
 * first open goal into help. StepText and Route both start from firstOpenGoal, which pairs a goal
 * with its script step by index; senseOf then reads that step's conditions for a phrase and a
 * place, and roomOf finds the room of that place. AskHint raises the stored step count, and both
 * the text and the dots are chosen from that count in the late frame.
 */
#include "game/ui/HintLadder.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/core/Goals.h"
#include "game/core/PreferenceKeys.h"
#include "game/script/LevelEditor.h"
#include "game/ui/LocalizationSystem.h"
#include "game/ui/UIController.h"
#include "game/world/Destruction.h"
#include "game/world/Door.h"
#include "game/world/InventoryAction.h"
#include "game/world/InventoryElement.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

// The level index is appended to the prefix, so level 3 gets the prefix followed by "3" and its
// own entry in the store.
std::string key(const char* what, int level) { return std::string(what) + std::to_string(level); }

// One phrase in both languages.
struct Words {
  const char* en;
  const char* ru;
  const char* in(const std::string& language) const { return language == "ru" ? ru : en; }
};

// What a goal asks, and the place it is done at (none when any place will do).
struct GoalSense {
  Words meaning;
  const SceneObject* place = nullptr;
};

const SceneObject* objectOf(const Component* c) { return c ? c->object() : nullptr; }

// The conditions are tested in a fixed order and the first one that is set decides, so a step with
// several gets one phrase. Where a condition holds a list, its front entry alone gives the place.
GoalSense senseOf(World& world, LevelEditor::ActionControl& step) {
  if (!step.breakObjectsAwait.breakRequired.empty())
    return {{"stand by it and hold the paw until it breaks",
             "встаньте рядом и держите лапку, пока не разобьётся"},
            objectOf(step.breakObjectsAwait.breakRequired.front().live())};
  if (!step.waitElementInInventory.inventoryName.empty()) {
    const SceneObject* item = nullptr;
    // The search runs to the end, so of several elements with this name the last one gives the
    // place.
    for (InventoryElement* e : world.findComponents<InventoryElement>())
      if (e->objName == step.waitElementInInventory.inventoryName) item = e->object();
    return {{"stand by it and press the paw to pick it up", "встаньте рядом и нажмите лапку, чтобы подобрать"}, item};
  }
  if (step.waitActionToComplete.action)
    return {{"bring the item it needs there and press the paw",
             "принесите туда нужный предмет и нажмите лапку"},
            objectOf(step.waitActionToComplete.action.live())};
  if (step.playerFullStealthAwait.stealthAwait)
    return {{"press the paw at a hiding place to hide", "нажмите лапку у укрытия, чтобы спрятаться"}, nullptr};
  if (step.playerEnterSpecificRoom.requiredRoom)
    return {{"get into that room without being seen", "проберитесь в эту комнату незаметно"},
            objectOf(step.playerEnterSpecificRoom.requiredRoom.live())};
  if (!step.playerEnterRoomInArray.requiredRoom.empty())
    return {{"get into one of those rooms without being seen", "проберитесь в одну из этих комнат незаметно"},
            objectOf(step.playerEnterRoomInArray.requiredRoom.front().live())};
  if (step.aiAngerCount.ai)
    return {{"break something on the resident's way to make him angry",
             "разбейте что-нибудь на пути жильца, чтобы он разозлился"},
            objectOf(step.aiAngerCount.ai.live())};
  if (!step.repareBrokenObjectsAwait.repareRequired.empty())
    return {{"let the resident find the broken thing and mend it", "пусть жилец найдёт сломанное и починит"},
            objectOf(step.repareBrokenObjectsAwait.repareRequired.front().live())};
  if (step.aiSpecificActionCheck.actionRequired)
    return {{"hide and wait until the resident does it", "спрячьтесь и ждите, пока жилец это сделает"},
            objectOf(step.aiSpecificActionCheck.actionRequired.live())};
  return {{"do what it says before the countdown ends",
           "сделайте это, пока не кончилось время"},
          nullptr};
}

// The room a place belongs to: itself, a parent, or (for a resident) its current room.
const Room* roomOf(const SceneObject* place) {
  if (!place) return nullptr;
  // A resident is tested first because its room is the one kept in currentRoom, not one found
  // among its parents.
  if (const auto* ai = place->getComponent<Basic_AI>()) return ai->currentRoom.live();
  return place->getComponentInParent<Room>();
}

// The first open goal of the level in play and its script step.
struct OpenGoal {
  std::string text;
  LevelEditor::ActionControl* step = nullptr;
};

OpenGoal firstOpenGoal(const std::string& language) {
  const Goals* goals = Goals::Instance.live();
  LevelEditor* script = LevelEditor::instance.live();
  const Goals::Level* level = goals ? goals->currentLevel() : nullptr;
  if (!level) return {};
  const auto& texts = level->texts(language);
  for (size_t i = 0; i < texts.size() && i < goals->toggles.size(); ++i) {
    // A toggle that is on stands for a goal still open. Texts, toggles and actionID are matched by
    // index, so the three must keep the same order.
    if (!goals->toggles[i] || !goals->toggles[i]->isOn) continue;
    OpenGoal g{texts[i], nullptr};
    // Without a script or an id the step stays null, and StepText then gives an empty text.
    if (script && i < level->actionID.size()) g.step = script->CurrentAction(level->actionID[i]);
    return g;
  }
  return {};
}

// Where a room is, in the player's words: its place phrase ("in the kitchen", "на кухне"), or
// only "another room" when the level gives it none (never the object's name).
std::string whereIs(const Room* room, bool ru) {
  // The room must not be null; StepText returns before this call when it found none.
  const std::string& place = ru ? room->placeRu : room->place;
  if (place.empty()) return ru ? "Это в другой комнате" : "It is in another room";
  return (ru ? "Это " : "It is ") + place;
}

}  // namespace

int HintLadder::level() const { return CoreController::instance ? CoreController::instance->currentLevel : 0; }

int HintLadder::Failures(int lvl) const { return preferences().getInt(key(prefkeys::kHintFailures, lvl)); }
int HintLadder::StepsTaken(int lvl) const { return preferences().getInt(key(prefkeys::kHintSteps, lvl)); }

bool HintLadder::Offered() const {
  // With 2 failures this holds for 0, 1 or 2 steps taken; the third step ends the offer.
  return Failures(level()) >= kFailuresBeforeHints && StepsTaken(level()) < kSteps;
}

void HintLadder::AskHint() {
  if (!Offered()) return;
  // The count is stored before the text is shown, because showText reads the step number back from
  // the store.
  preferences().setInt(key(prefkeys::kHintSteps, level()), StepsTaken(level()) + 1);
  showText();
}

// Step 0, when nothing has been asked for yet, matches no branch and gives an empty text. So does
// any step while no open goal has a script step.
std::string HintLadder::StepText(int step, const std::string& language) const {
  const OpenGoal goal = firstOpenGoal(language);
  if (!goal.step) return {};
  World& w = *world();
  const GoalSense sense = senseOf(w, *goal.step);
  const bool ru = language == "ru";
  if (step == 1) return goal.text + " — " + sense.meaning.in(language);
  if (step == 2) {
    const Room* there = roomOf(sense.place);
    const PlayerMovement* cat = PlayerMovement::instance.live();
    // Covers goals without a place as well as places that belong to no room.
    if (!there) return ru ? "Подойдёт любое место в доме" : "Any place in the house will do";
    if (cat && cat->currentRoom.get() == there) return ru ? "Это здесь, в этой комнате" : "It is here, in this room";
    std::string where = whereIs(there, ru);
    if (cat && sense.place) {
      // Only x is compared, whatever the height: with the cat at 2 and the place at 5 it says
      // right, and equal values say left.
      const bool right = sense.place->position().x > cat->object()->position().x;
      where += ru ? (right ? ", направо" : ", налево") : (right ? ", to the right" : ", to the left");
    }
    return where;
  }
  if (step == 3)
    return ru ? "Точки показывают, куда идёт жилец" : "The dots show where the resident is walking";
  return {};
}

// The resident the goal names, otherwise the first one of the house; its way to its current
// action point, through the doors it will pass.
std::vector<Vec3> HintLadder::Route() const {
  EnemyNPC_AI* ai = nullptr;
  const OpenGoal goal = firstOpenGoal("en");
  // The resident to be angered goes before the one whose action is awaited; if neither is there,
  // the first in the world's list is taken.
  if (goal.step) ai = goal.step->aiAngerCount.ai ? goal.step->aiAngerCount.ai.live() : goal.step->aiSpecificActionCheck.ai.live();
  if (!ai) {
    const auto all = world()->findComponents<EnemyNPC_AI>();
    if (!all.empty()) ai = all.front();
  }
  if (!ai) return {};
  std::vector<Vec3> points{ai->object()->position()};
  // Without a valid action index the route is a single point, which showRoute measures as length 0
  // and so hides the dots.
  if (ai->interaction < 0 || ai->interaction >= static_cast<int>(ai->actions.size())) return points;
  const AI_InteractionElement* target = ai->actions[ai->interaction].live();
  Room* here = ai->currentRoom.live();
  Room* there = target ? target->room.live() : nullptr;
  if (here && there && here != there) {
    std::vector<Ref<Door>> doors;
    Door* first = here->doors.empty() ? nullptr : here->doors.front().get();
    here->CalculateDoorDirections(here, there, first, doors);
    // The list is read from its back, so its last door is the first one on the route. Each door
    // adds its own position and then its brother's, which keeps the line joined between the two.
    for (auto it = doors.rbegin(); it != doors.rend(); ++it) {
      if (!*it) continue;
      points.push_back((*it)->object()->position());
      if ((*it)->brotherDoor) points.push_back((*it)->brotherDoor->object()->position());
    }
  }
  if (target && target->closestPoint) points.push_back(target->closestPoint->position());
  else if (target) points.push_back(target->object()->position());
  return points;
}

void HintLadder::noteFailures() {
  Player* cat = Player::instance.live();
  bool failed = false;
  // The catcher stays set over many frames, so the Player already counted is remembered and adds
  // one failure at most. A new Player object can be counted again.
  if (cat && cat->catcher && caughtCounted_.get() != cat) {
    caughtCounted_ = Ref<Player>(cat);
    failed = true;
  }
  const UIController* ui = UIController::instance.live();
  const bool timeOver = ui && ui->loseMenuTimeIsOver && ui->loseMenuTimeIsOver->activeSelf();
  // Counts only the frame in which the menu appears; the old state must be compared before it is
  // overwritten below. A catch in the same frame shares the flag, so both together add one
  // failure.
  if (timeOver && !timeOverShown_) failed = true;
  timeOverShown_ = timeOver;
  if (failed) preferences().setInt(key(prefkeys::kHintFailures, level()), Failures(level()) + 1);
}

void HintLadder::showText() {
  if (!hintText) return;
  const LocalizationSystem* lang = LocalizationSystem::instance.live();
  // English is used when there is no localization system.
  hintText->text = StepText(StepsTaken(level()), lang ? lang->language : "en");
}

// The dots share the route's length evenly, from the resident to its spot, while the gameplay
// interface is shown and the third step has been asked for.
void HintLadder::showRoute() {
  const UIController* ui = UIController::instance.live();
  const bool playing = ui && ui->gameplayMenu && ui->gameplayMenu->activeInHierarchy();
  std::vector<Vec3> route;
  // An empty route leaves the length at 0, and the loop below then hides the dots.
  if (playing && StepsTaken(level()) >= kSteps) route = Route();
  float length = 0;
  for (size_t i = 1; i < route.size(); ++i) length += std::hypot(route[i].x - route[i - 1].x, route[i].y - route[i - 1].y);
  const size_t n = routeDots.size();
  for (size_t d = 0; d < n; ++d) {
    WindowUI* dot = routeDots[d].live();
    if (!dot) continue;
    const bool on = length > 0;
    if (dot->object()->activeSelf() != on) dot->object()->setActive(on);
    if (!on) continue;
    // Distance along the route of dot d, then the segment that holds it.
    float at = length * (static_cast<float>(d) + 0.5f) / static_cast<float>(n);
    // Each passed segment is taken off the distance. With length 10 and 5 dots, dot 1 lies at 10 *
    // 1.5 / 5 = 3; if the first segment is 2 long, 1 is left and the dot sits 1 into the second.
    for (size_t i = 1; i < route.size(); ++i) {
      const Vec3 a = route[i - 1], b = route[i];
      const float seg = std::hypot(b.x - a.x, b.y - a.y);
      // The last segment takes whatever is left, so rounding can't leave a dot without a place;
      // the limit of 1 below keeps it from passing the end.
      if (at <= seg || i + 1 == route.size()) {
        // Two points at the same x and y make a segment of length 0, which must not be divided by.
        const float t = seg > 0 ? std::min(at / seg, 1.0f) : 0;
        dot->targetPos = a + (b - a) * t;
        break;
      }
      at -= seg;
    }
    dot->placeOverTarget();
  }
}

void HintLadder::onLateFrame() {
  // Failures are noted first, so the button can appear in the same frame as the second failure.
  noteFailures();
  if (hintButton && hintButton->activeSelf() != Offered()) hintButton->setActive(Offered());
  // A visible text is rebuilt each frame, so it follows a change of goal, room or language.
  if (hintText && hintText->object()->activeInHierarchy()) showText();
  showRoute();
}

void registerHintLadder(Registry& registry) {
  registry.component<HintLadder>("HintLadder")
      .field("hintButton", &HintLadder::hintButton)
      .field("hintText", &HintLadder::hintText)
      .field("routeDots", &HintLadder::routeDots)
      .method("AskHint", &HintLadder::AskHint);
}

}  // namespace qp::game
