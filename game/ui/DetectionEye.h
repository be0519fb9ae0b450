#pragma once
// Detection made visible: over each resident in the cat's room a small eye shows how much of
// its grace time is used up. The open eye fills from the bottom as the grace time runs out and
// empties when it is refilled; a closed eye marks a resident that is asleep or looking away
// (its grace time does not run), a frowning eye one that is angry or catching the cat. The three
// looks differ in shape, so they read without colour and at phone size.
//
// The eyes only read the residents; nothing here changes the watch or the catch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/CatchStory.h"
#include "game/ui/WindowUI.h"

namespace qp {
class Registry;
}

namespace qp::game {

class EnemyNPC_AI;
class PlayerMovement;
class Player;

enum class EyeMark { None, Watching, Resting, Angry };

struct EyeLook {
  EyeMark mark = EyeMark::None;
  float fill = 0;  // 0: the whole grace time left, 1: none left (Watching only)
  bool operator==(const EyeLook&) const = default;
};

// What the eye over `enemy` shows this frame: nothing when it is not in the cat's room (or there
// is no cat); Angry while it rages at a broken object or is the cat's catcher; Resting while it
// is asleep or on a point that does not let it see the cat; otherwise Watching with the used
// part of its grace time.
EyeLook eyeLookOf(const EnemyNPC_AI& enemy, const PlayerMovement* cat, const Player* fate);

// One eye: a floating window with its three looks as children.
class DetectionEye : public WindowUI {
 public:
  Ref<SceneObject> watching;  // the open eye
  Ref<Image> fill;            // inside the open eye, a vertical fill
  Ref<SceneObject> resting;   // the closed eye
  Ref<SceneObject> angry;     // the frowning eye

  void Show(const EyeLook& look);
  const EyeLook& shown() const { return shown_; }

 private:
  EyeLook shown_{};
};

// The eyes' manager, after all per-frame updates (so it reads the watch of the same frame):
// hands out its eyes to the residents in the cat's room, in the order the world lists them,
// and hides the rest; also while the gameplay interface is hidden (pause, end screens). It
// keeps, too, how long each resident has had the cat in view, and at a catch it writes the
// catch's story (who, where, how long) for the lose screen.
class DetectionEyes : public Component {
 public:
  inline static Ref<DetectionEyes> instance;

  std::vector<Ref<DetectionEye>> eyes;
  float height = 1.9f;  // world units above the resident's position: just over a head

  void onLateFrame() override;

  // The resident the eye at `index` shows, or none.
  EnemyNPC_AI* enemyOf(size_t index) const;
  const CatchStory& lastCatch() const { return story_; }

 protected:
  void onCreate() override { instance = Ref<DetectionEyes>(this); }

 private:
  struct InView {
    Ref<EnemyNPC_AI> enemy;
    double seconds = 0;
  };
  void noteTimeInView(const std::vector<EnemyNPC_AI*>& enemies, const PlayerMovement* cat);
  void noteCatch(const Player* fate, const PlayerMovement* cat);
  bool interfaceShown() const;

  std::vector<InView> inView_;
  std::vector<Ref<EnemyNPC_AI>> shownEnemies_;
  Ref<EnemyNPC_AI> storyCatcher_;
  CatchStory story_;
};

void registerDetectionEyes(Registry& registry);

}  // namespace qp::game
