#pragma once
// An action point of a residents' routine: where a resident stands, which way it faces, what it
// plays and for how long, and what the action does to the world while it runs and when it ends
// (objects shown or hidden, delayed switches, a sound, the resident's body hidden, another
// action shortened, residents' routines rewritten).
//
// The resident that walks its list (Basic_AI) drives the point: it asks GetInteractionData for
// the point it really performs, reports its arrival, asks CanIStartAction, calls
// DoInteractionAction once per frame while acting and ResetCount when the action has ended.
// Double_AI_Interaction and IfElse_AI_Interaction specialise those four.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/SharedRecordField.h"

namespace qp {
class AudioSource;
class Registry;
}  // namespace qp

namespace qp::game {

class Basic_AI;
class EnemyNPC_AI;
class Room;

class AI_InteractionElement : public Component {
 public:
  // The boolean animation parameter set on the resident when the action starts.
  struct SetBoolAnim {
    std::string boolName;
    bool active = false;
    static void describe(FieldList<SetBoolAnim>& l);
  };

  // An object switched on (`ObjectTimeAction`) or off (`ObjectTimeDeactivation`) once its delay
  // has passed in running frames of the action. The elapsed time and the fired flag live as
  // long as the point: the switch fires once, during the first performance in which the delay
  // is reached, and is never re-armed.
  template <bool SwitchOn>
  struct ObjectTimeSwitch {
    Ref<SceneObject> obj;
    float timer = 0;  // delay in seconds
    // One running frame of `delta` seconds.
    void Activate(float delta) {
      if (a) return;
      t += delta;
      if (timer <= t) {
        if (obj) obj->setActive(SwitchOn);
        a = true;
      }
    }
    float elapsed() const { return t; }
    bool fired() const { return a; }
    static void describe(FieldList<ObjectTimeSwitch>& l) {
      l.add("obj", &ObjectTimeSwitch::obj)
          .add("timer", &ObjectTimeSwitch::timer)
          .add("t", &ObjectTimeSwitch::t)
          .add("a", &ObjectTimeSwitch::a);
    }

   private:
    float t = 0;     // running time counted so far
    bool a = false;  // fired
  };
  using ObjectTimeAction = ObjectTimeSwitch<true>;
  using ObjectTimeDeactivation = ObjectTimeSwitch<false>;

  // The sound of the action and whether the resident's body is hidden while it runs.
  struct Action {
    bool hideBody = false;
    Ref<AudioSource> source;  // the point's own audio source, taken at start-up
    // Switches the sound: played (unless already playing) when switched on, stopped when off.
    void Activate(bool activate);
    bool isActive() const { return active; }
    static void describe(FieldList<Action>& l);

   private:
    bool active = false;  // the effect is on
  };

  // Made and destroyed out of line, where the types its references name are complete.
  AI_InteractionElement();
  ~AI_InteractionElement() override;

  Ref<Room> room;  // rebound at start-up to the room that encloses the point
  bool canSeeCatOnAction = true;
  std::string animationName;
  float yRotation = 0;
  bool completeAtLeastOnce = false;
  float actionTimer = 0;
  bool actionInProgress = false;
  Ref<SceneObject> closestPoint;  // the exact spot where the resident stands
  float timer = 0;                // remaining time of the action
  std::shared_ptr<SetBoolAnim> setBool = std::make_shared<SetBoolAnim>();
  std::shared_ptr<Action> action = std::make_shared<Action>();
  Ref<AI_InteractionElement> stopAnotherAction;
  float stopActionTimer = 0;
  bool actionTimeChangeEnable = true;
  std::vector<Ref<SceneObject>> immidiadeStart;
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<SceneObject>> deactivates;
  std::vector<std::shared_ptr<ObjectTimeAction>> activatesTimer;
  std::vector<std::shared_ptr<ObjectTimeDeactivation>> deactivatesTimer;
  Ref<AI_InteractionElement> old;
  Ref<AI_InteractionElement> neww;
  std::vector<Ref<SceneObject>> activateInTheEndPermanently;
  std::vector<Ref<SceneObject>> deactivateInTheEndPermanently;
  Ref<EnemyNPC_AI> ai;
  std::vector<Ref<AI_InteractionElement>> newLogic;

  // ---- what a resident asks of the point ----
  // The point that supplies spot, facing, animation and timer for this resident.
  virtual AI_InteractionElement* GetInteractionData(Basic_AI* ai);
  virtual bool CanIStartAction();
  virtual void AIReachPosition(Basic_AI* ai);
  virtual void ResetCount();

  // One frame of the action; true on the frame it ends.
  bool DoInteractionAction();
  // If `old` and `neww` are both set, `old` takes over the content of `neww`.
  void ChangeLG();
  // This point takes over the spot, animation, heading, timer, records and object lists of
  // `newElement` (sharing them). Its room, flags, routine links and own stop time stay.
  void ChangeLogic(AI_InteractionElement* newElement);
  // Gives `ai` the list `newLogic`, if both are there.
  void ChangeAILogic();
  void ActivateObjects(bool activate);
  void DectivateObjects(bool activate);
  void ActivateImmidiades();

 protected:
  void onStart() override;
};

void registerAIInteractionElement(Registry& registry);

}  // namespace qp::game
