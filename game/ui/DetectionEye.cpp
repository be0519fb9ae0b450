#include "game/ui/DetectionEye.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/WorldStills.h"
#include "engine/scene/Registry.h"
#include "game/ai/Dog_AI.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/UIController.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

bool sharesRoomWith(const EnemyNPC_AI& enemy, const PlayerMovement* cat) {
  return cat && cat->currentRoom && enemy.currentRoom == cat->currentRoom;
}

// The cat is in the resident's room, out of hiding, and the resident is awake to see it.
bool inViewOf(const EnemyNPC_AI& enemy, const PlayerMovement* cat) {
  return sharesRoomWith(enemy, cat) && !cat->fullStealth && !enemy.AmISleep();
}

}  // namespace

EyeLook eyeLookOf(const EnemyNPC_AI& enemy, const PlayerMovement* cat, const Player* fate) {
  if (!enemy.isActiveAndEnabled() || !sharesRoomWith(enemy, cat)) return {};
  if (enemy.InAngerCantSee() || (fate && fate->catcher.get() == &enemy)) return {EyeMark::Angry, 0};
  if (enemy.AmISleep()) return {EyeMark::Resting, 0};
  // The grace time may run below zero in the catching frame, and a content value of zero
  // leaves no time at all.
  const float used = enemy.catSaveTimer > 0 ? 1 - enemy.catSave / enemy.catSaveTimer : 1;
  return {EyeMark::Watching, std::clamp(used, 0.0f, 1.0f)};
}

// ---------------------------------------------------------------- one eye

// The looks are switched only when the mark changes; the fill is written every frame.
void DetectionEye::Show(const EyeLook& look) {
  const bool markChanged = look.mark != shown_.mark;
  shown_ = look;
  const bool on = look.mark != EyeMark::None;
  if (object()->activeSelf() != on) object()->setActive(on);
  if (!on) return;
  if (markChanged) {
    if (watching) watching->setActive(look.mark == EyeMark::Watching);
    if (resting) resting->setActive(look.mark == EyeMark::Resting);
    if (angry) angry->setActive(look.mark == EyeMark::Angry);
  }
  if (fill) fill->fillAmount = look.fill;
}

// ---------------------------------------------------------------- the manager

bool DetectionEyes::interfaceShown() const {
  const UIController* ui = UIController::instance.live();
  return !ui || !ui->gameplayMenu || ui->gameplayMenu->activeInHierarchy();
}

void DetectionEyes::onLateFrame() {
  const PlayerMovement* cat = PlayerMovement::instance.live();
  const Player* fate = Player::instance.live();
  const std::vector<EnemyNPC_AI*> enemies = world()->findComponents<EnemyNPC_AI>();
  noteTimeInView(enemies, cat);
  noteCatch(fate, cat);

  shownEnemies_.assign(eyes.size(), Ref<EnemyNPC_AI>());
  size_t next = 0;
  if (interfaceShown()) {
    for (EnemyNPC_AI* enemy : enemies) {
      if (next == eyes.size()) break;
      const EyeLook look = eyeLookOf(*enemy, cat, fate);
      if (look.mark == EyeMark::None) continue;
      DetectionEye* eye = eyes[next].live();
      if (!eye) continue;
      shownEnemies_[next++] = Ref<EnemyNPC_AI>(enemy);
      eye->Show(look);
      eye->targetPos = enemy->object()->position() + Vec3{0, height, 0};
      eye->placeOverTarget();
    }
  }
  for (size_t i = next; i < eyes.size(); ++i)
    if (DetectionEye* eye = eyes[i].live()) eye->Show({});
}

EnemyNPC_AI* DetectionEyes::enemyOf(size_t index) const {
  return index < shownEnemies_.size() ? shownEnemies_[index].live() : nullptr;
}

// The time in view counts the frames in which the resident could see the cat, whether or not
// its grace time ran in them (a resident in a door passage still sees), and starts again when
// the cat leaves its view. The frame of the catch still counts; once the catch is told, the
// clocks stand until another resident catches the cat.
void DetectionEyes::noteTimeInView(const std::vector<EnemyNPC_AI*>& enemies, const PlayerMovement* cat) {
  std::erase_if(inView_, [](const InView& v) { return !v.enemy.live(); });
  if (storyCatcher_.live()) return;
  const double dt = time().deltaTime;
  for (EnemyNPC_AI* enemy : enemies) {
    auto it = std::find_if(inView_.begin(), inView_.end(), [&](const InView& v) { return v.enemy.get() == enemy; });
    if (it == inView_.end()) it = inView_.insert(inView_.end(), InView{Ref<EnemyNPC_AI>(enemy), 0});
    it->seconds = inViewOf(*enemy, cat) ? it->seconds + dt : 0;
  }
}

void DetectionEyes::noteCatch(const Player* fate, const PlayerMovement* cat) {
  EnemyNPC_AI* catcher = fate ? fate->catcher.live() : nullptr;
  if (catcher == storyCatcher_.get()) return;
  storyCatcher_ = Ref<EnemyNPC_AI>(catcher);
  if (!catcher) return;
  story_ = {};
  story_.happened = true;
  story_.byDog = dynamic_cast<const Dog_AI*>(catcher) != nullptr;
  if (const Room* room = cat ? cat->currentRoom.get() : nullptr) {
    story_.place = room->place;
    story_.placeRu = room->placeRu;
  }
  for (const InView& v : inView_)
    if (v.enemy.get() == catcher) story_.secondsInView = v.seconds;
  // The moment itself, for the lose screens (taken where a front end draws).
  WorldStills::of(*world()).request(CatchStill::kStill);
}

void registerDetectionEyes(Registry& registry) {
  registry.component<DetectionEye, WindowUI>("DetectionEye")
      .field("watching", &DetectionEye::watching)
      .field("fill", &DetectionEye::fill)
      .field("resting", &DetectionEye::resting)
      .field("angry", &DetectionEye::angry);
  registry.component<DetectionEyes>("DetectionEyes")
      .field("eyes", &DetectionEyes::eyes)
      .field("height", &DetectionEyes::height);
  registerCatchStoryText(registry);
}

}  // namespace qp::game
