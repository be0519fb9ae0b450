// Action points on their own: one frame of an action (running and ending), the delayed
// switches, the one-off shortening of another action, the sound, taking over another point's
// content, rewriting a resident's list, and the start-up binding.
#include <gtest/gtest.h>

#include "ai_world.h"

namespace qp::game::test {
namespace {

// The fixture puts a kitchen into the shared AI world and drives points by hand. Tests fill in a
// point's fields first, then call build(), and start-up values such as the timer are in place
// after the next frame.
class ActionPoints : public AIWorld {
 protected:
  // Frames of 1/16 s keep the timer arithmetic exact.
  static constexpr double kStep = 0.0625;

  void SetUp() override {
    AIWorld::SetUp();
    kitchen = room("Kitchen", 0);
  }
  // One frame of the world and then one frame of the action.
  bool perform(AI_InteractionElement* p) {
    // The world's frame comes first so that start-up has run and the frame time is 1/16 s when the
    // action counts its timer down.
    frame(kStep);
    return p->DoInteractionAction();
  }
  // Performs until the action ends; the number of frames it took.
  int performToEnd(AI_InteractionElement* p) {
    // The frame on which the action ends is counted too. An action still running after 99 frames
    // gives -1, so a point that never ends fails the test and does not hang it.
    for (int n = 1; n < 100; ++n)
      if (perform(p)) return n;
    return -1;
  }

  Room* kitchen = nullptr;
};

// The point's time is 0, so its first call goes straight to the end. The end's switches all
// happen, while what belongs to a running frame (immediate objects, delayed switches, shortening
// the other action) is skipped.
TEST_F(ActionPoints, AnActionWithNoTimeEndsOnItsFirstFrameWithoutRunningEffects) {
  auto* p = point(kitchen, "Glance", 2, 0);
  auto* other = point(kitchen, "Other", 6, 4);
  SceneObject* shown = thing("Shown", true);     // in objects: off at the end
  SceneObject* hidden = thing("Hidden", false);  // in deactivates: on at the end
  SceneObject* atOnce = thing("AtOnce", false);  // in immidiadeStart
  SceneObject* later = thing("Later", false);    // delayed switch
  SceneObject* keep = thing("Keep", false);      // on for good at the end
  SceneObject* drop = thing("Drop", true);       // off for good at the end
  p->objects = {Ref<SceneObject>(shown)};
  p->deactivates = {Ref<SceneObject>(hidden)};
  p->immidiadeStart = {Ref<SceneObject>(atOnce)};
  auto delayed = std::make_shared<AI_InteractionElement::ObjectTimeAction>();
  delayed->obj = Ref<SceneObject>(later);
  p->activatesTimer = {delayed};
  p->stopAnotherAction = Ref<AI_InteractionElement>(other);
  p->stopActionTimer = 0.5f;
  p->activateInTheEndPermanently = {Ref<SceneObject>(keep)};
  p->deactivateInTheEndPermanently = {Ref<SceneObject>(drop)};
  build();
  // Start-up fills the timers during this frame. The assertion after it fixes the starting value
  // 4, against which the unchanged timer is compared at the end.
  frame(kStep);
  ASSERT_FLOAT_EQ(other->timer, 4);

  EXPECT_TRUE(p->DoInteractionAction());
  EXPECT_TRUE(p->completeAtLeastOnce);
  EXPECT_FALSE(p->actionInProgress);
  EXPECT_FLOAT_EQ(p->timer, 0) << "back to its action time";
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_TRUE(keep->activeSelf());
  EXPECT_FALSE(drop->activeSelf());
  // The running effects never happened.
  EXPECT_FALSE(atOnce->activeSelf());
  EXPECT_FALSE(later->activeSelf());
  EXPECT_FALSE(delayed->fired());
  EXPECT_FLOAT_EQ(delayed->elapsed(), 0);
  EXPECT_FLOAT_EQ(other->timer, 4);
  EXPECT_EQ(p->stopAnotherAction.get(), other) << "the link is kept for a later running frame";
}

TEST_F(ActionPoints, RunningFramesSwitchObjectsAndShortenTheOtherActionOnce) {
  auto* p = point(kitchen, "Cook", 2, 0.25f);
  auto* other = point(kitchen, "Wait", 6, 4);
  SceneObject* pot = thing("Pot", false);
  SceneObject* lid = thing("Lid", true);
  SceneObject* steam = thing("Steam", false);
  p->objects = {Ref<SceneObject>(pot)};
  p->deactivates = {Ref<SceneObject>(lid)};
  p->immidiadeStart = {Ref<SceneObject>(steam)};
  p->stopAnotherAction = Ref<AI_InteractionElement>(other);
  p->stopActionTimer = 0.5f;
  build();

  // The first of four frames: the timer goes from 0.25 to 0.1875, so the action is running and its
  // effects apply at once.
  EXPECT_FALSE(perform(p));
  EXPECT_TRUE(p->actionInProgress);
  EXPECT_TRUE(pot->activeSelf());
  EXPECT_FALSE(lid->activeSelf());
  EXPECT_TRUE(steam->activeSelf());
  EXPECT_FLOAT_EQ(other->timer, 0.5f);
  EXPECT_FALSE(p->stopAnotherAction) << "used up";

  // Set by hand to a value other than 0.5, so that a second shortening would show up in the checks
  // that follow.
  other->timer = 3;
  // The remaining time runs 0.125, 0.0625, 0. The call that reaches zero is the one that ends the
  // action, so 1 + 3 calls make up the 0.25 s.
  EXPECT_EQ(performToEnd(p), 3) << "0.25 s in frames of 1/16 s, the first one included";
  EXPECT_FALSE(pot->activeSelf());
  EXPECT_TRUE(lid->activeSelf());
  EXPECT_TRUE(steam->activeSelf()) << "immediate objects stay on at the end";

  // A second performance does not shorten the other action again.
  EXPECT_FALSE(perform(p));
  EXPECT_FLOAT_EQ(other->timer, 3);
}

// Delays of 5/16 s against an action of 0.25 s that runs for three frames of 1/16 s: the
// switches do not fire during the first performance and carry their count into the next.
TEST_F(ActionPoints, ADelayedSwitchLongerThanTheActionFiresOnALaterPerformance) {
  auto* p = point(kitchen, "Tidy", 2, 0.25f);
  SceneObject* on = thing("On", false);
  SceneObject* off = thing("Off", true);
  auto activate = std::make_shared<AI_InteractionElement::ObjectTimeAction>();
  activate->obj = Ref<SceneObject>(on);
  activate->timer = 0.3125f;
  auto deactivate = std::make_shared<AI_InteractionElement::ObjectTimeDeactivation>();
  deactivate->obj = Ref<SceneObject>(off);
  deactivate->timer = 0.3125f;
  p->activatesTimer = {activate};
  p->deactivatesTimer = {deactivate};
  build();

  // Three running frames count 3/16 = 0.1875 s towards the delay. The fourth call ends the action
  // and adds nothing to it.
  EXPECT_EQ(performToEnd(p), 4);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FLOAT_EQ(activate->elapsed(), 0.1875f);

  EXPECT_FALSE(perform(p));
  EXPECT_FALSE(on->activeSelf()) << "0.25 s of 0.3125 s";
  // The second running frame of this performance brings the count to 0.1875 + 2 x 0.0625 = 0.3125
  // s. Reaching the delay exactly is enough to fire.
  EXPECT_FALSE(perform(p));
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(activate->fired());
  EXPECT_TRUE(deactivate->fired());

  // Fired once: switched back by hand, nothing switches it again.
  on->setActive(false);
  // Finishes the second performance, so that the next call is a running frame of a third one,
  // where a switch that was not spent could fire again.
  EXPECT_GT(performToEnd(p), 0);
  EXPECT_FALSE(perform(p));
  EXPECT_FALSE(on->activeSelf());
  EXPECT_FLOAT_EQ(activate->elapsed(), 0.3125f) << "no longer counting";
}

TEST_F(ActionPoints, TheSoundPlaysOnceAndStopsAndTheFlagFollowsWithoutASource) {
  auto* p = point(kitchen, "Radio", 2, 1);
  // The source has to be on the object before start-up, which is when the action picks it up.
  p->object()->addComponent<AudioSource>()->clip = "sounds/radio.ogg";
  auto* quiet = point(kitchen, "Quiet", 6, 1);
  build();
  frame();
  AI_InteractionElement::Action& sound = *p->action;
  ASSERT_TRUE(sound.source) << "the point's own source, taken at start-up";

  sound.Activate(true);
  // Taken after the first Activate, so the comparison below isolates the second call: switching on
  // what is already on must not start the sound again.
  const int plays = audio.playCount();
  sound.Activate(true);
  EXPECT_EQ(audio.playCount(), plays) << "already on";
  EXPECT_TRUE(sound.source->isPlaying());
  sound.Activate(false);
  EXPECT_FALSE(sound.source->isPlaying());
  EXPECT_FALSE(sound.isActive());

  // With no source there is nothing to play, but Activate still has to keep the flag, because
  // isActive() is read from it.
  EXPECT_FALSE(quiet->action->source);
  quiet->action->Activate(true);
  EXPECT_TRUE(quiet->action->isActive());
}

TEST_F(ActionPoints, StartUpBindsThePointToItsEnclosingRoomAndFillsItsTimer) {
  Room* hall = room("Hall", 1);
  auto* p = point(kitchen, "Sink", 2, 3);
  // The wrong room and the timer of 99 are set on purpose: start-up must replace both, taking the
  // room from the object's place in the tree and the timer from the action time.
  p->room = Ref<Room>(hall);
  p->timer = 99;
  // Created with no parent, so there is no room to find above it, and start-up must clear the
  // preset hall and not leave it standing.
  SceneObject* loose = node("Loose", nullptr);
  auto* outside = loose->addComponent<AI_InteractionElement>();
  outside->room = Ref<Room>(hall);
  build();
  frame();
  EXPECT_EQ(p->room.get(), kitchen);
  EXPECT_FLOAT_EQ(p->timer, 3);
  EXPECT_FALSE(outside->room) << "no room above it";
}

TEST_F(ActionPoints, TakingOverAnotherPointCopiesItsContentAndSharesItsRecords) {
  Room* hall = room("Hall", 1);
  auto* oldOne = point(kitchen, "Old", 2, 1);
  auto* newOne = point(hall, "New", 26, 7);
  SceneObject* a = thing("A", false);
  auto delayed = std::make_shared<AI_InteractionElement::ObjectTimeAction>();
  delayed->obj = Ref<SceneObject>(a);
  // Exactly one frame of 1/16 s, so a single performed frame is enough to fire it later in the
  // test.
  delayed->timer = 0.0625f;
  newOne->animationName = "Read";
  newOne->yRotation = 270;
  newOne->setBool->boolName = "sitting";
  newOne->setBool->active = true;
  newOne->action->hideBody = true;
  newOne->immidiadeStart = {Ref<SceneObject>(a)};
  newOne->objects = {Ref<SceneObject>(a)};
  newOne->deactivates = {Ref<SceneObject>(a)};
  newOne->activatesTimer = {delayed};
  newOne->activateInTheEndPermanently = {Ref<SceneObject>(a)};
  newOne->deactivateInTheEndPermanently = {Ref<SceneObject>(a)};
  // The new point's link leads to the old one, so after the copy the old point refers to itself.
  newOne->stopAnotherAction = Ref<AI_InteractionElement>(oldOne);
  // What stays the old point's own.
  newOne->canSeeCatOnAction = false;
  newOne->completeAtLeastOnce = true;
  newOne->actionInProgress = true;
  newOne->stopActionTimer = 9;
  newOne->actionTimeChangeEnable = false;
  newOne->old = Ref<AI_InteractionElement>(newOne);
  newOne->neww = Ref<AI_InteractionElement>(newOne);
  newOne->newLogic = {Ref<AI_InteractionElement>(newOne)};
  build();
  frame();

  oldOne->ChangeLogic(newOne);
  EXPECT_EQ(oldOne->animationName, "Read");
  EXPECT_EQ(oldOne->closestPoint, newOne->closestPoint);
  EXPECT_FLOAT_EQ(oldOne->yRotation, 270);
  // Compares pointers, not contents: both points hold the same action record, and likewise the
  // same setBool and delayed switches. A later change through either point is seen by both.
  EXPECT_EQ(oldOne->action, newOne->action);
  EXPECT_EQ(oldOne->setBool, newOne->setBool);
  EXPECT_FLOAT_EQ(oldOne->actionTimer, 7);
  // The running timer is refilled along with the action time, so the new length applies without
  // another start-up.
  EXPECT_FLOAT_EQ(oldOne->timer, 7);
  EXPECT_EQ(oldOne->immidiadeStart, newOne->immidiadeStart);
  EXPECT_EQ(oldOne->objects, newOne->objects);
  EXPECT_EQ(oldOne->deactivates, newOne->deactivates);
  EXPECT_EQ(oldOne->activatesTimer, newOne->activatesTimer);
  EXPECT_EQ(oldOne->activateInTheEndPermanently, newOne->activateInTheEndPermanently);
  EXPECT_EQ(oldOne->deactivateInTheEndPermanently, newOne->deactivateInTheEndPermanently);
  EXPECT_EQ(oldOne->stopAnotherAction.get(), oldOne);

  EXPECT_EQ(oldOne->room.get(), kitchen);
  EXPECT_TRUE(oldOne->canSeeCatOnAction);
  EXPECT_FALSE(oldOne->completeAtLeastOnce);
  EXPECT_FALSE(oldOne->actionInProgress);
  EXPECT_FLOAT_EQ(oldOne->stopActionTimer, 0);
  EXPECT_TRUE(oldOne->actionTimeChangeEnable);
  EXPECT_FALSE(oldOne->old);
  EXPECT_FALSE(oldOne->neww);
  EXPECT_TRUE(oldOne->newLogic.empty());

  // Shared records: a delayed switch fired through one point has fired for the other.
  oldOne->stopAnotherAction = nullptr;
  EXPECT_FALSE(perform(oldOne));
  EXPECT_TRUE(delayed->fired());
  EXPECT_TRUE(newOne->activatesTimer[0]->fired());
  oldOne->action->Activate(true);
  EXPECT_TRUE(newOne->action->isActive());
}

TEST_F(ActionPoints, ChangeLGMovesNewwIntoOldOnlyWhenBothAreSet) {
  auto* p = point(kitchen, "Trigger", 2, 1);
  auto* oldOne = point(kitchen, "Old", 6, 1);
  auto* newOne = point(kitchen, "New", 10, 5);
  newOne->animationName = "Sleep";
  build();
  p->neww = Ref<AI_InteractionElement>(newOne);
  // With old still unset the call must do nothing. The second call, with both links in place,
  // copies the content, including the time of 5.
  p->ChangeLG();
  EXPECT_EQ(oldOne->animationName, "");
  p->old = Ref<AI_InteractionElement>(oldOne);
  p->ChangeLG();
  EXPECT_EQ(oldOne->animationName, "Sleep");
  EXPECT_FLOAT_EQ(oldOne->actionTimer, 5);
}

TEST_F(ActionPoints, RewritingAResidentsListNeedsBothTheResidentAndAList) {
  auto* p = point(kitchen, "Call", 2, 0);
  auto* a = point(kitchen, "A", 6, 1);
  auto* b = point(kitchen, "B", 10, 1);
  auto* man = resident("Man", kitchen, 4, {a});
  // Cleared so that a true found later can be put down to the rewrite.
  man->restart = false;
  build();
  frame();

  // Each of these two calls lacks one of the two things needed, so neither may touch the
  // resident's list or ask for a restart.
  p->ChangeAILogic();  // no resident
  p->ai = Ref<EnemyNPC_AI>(man);
  p->ChangeAILogic();  // no list
  ASSERT_EQ(man->actions.size(), 1u);
  EXPECT_FALSE(man->restart);

  p->newLogic = {Ref<AI_InteractionElement>(b), Ref<AI_InteractionElement>(a)};
  // Puts the resident in the middle of its list, to show that the rewrite drops the current
  // element but keeps the index.
  man->currentElement = Ref<AI_InteractionElement>(a);
  man->interaction = 1;
  EXPECT_TRUE(p->DoInteractionAction()) << "the rewrite happens at the end of the action";
  ASSERT_EQ(man->actions.size(), 2u);
  EXPECT_EQ(man->actions[0].get(), b);
  EXPECT_TRUE(man->restart);
  EXPECT_FALSE(man->currentElement);
  EXPECT_EQ(man->interaction, 1) << "the index is left alone";
  // Emptying the point's list afterwards must not empty the resident's, which would leave him with
  // no actions.
  p->newLogic.clear();
  EXPECT_EQ(man->actions.size(), 2u) << "a copy of the list";
}

}  // namespace
}  // namespace qp::game::test
