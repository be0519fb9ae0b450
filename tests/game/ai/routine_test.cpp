// A resident following its routine: the walk inside one room and through doors, acting at a
// spot, the next action, rewriting and swapping list elements, the body's turn and the
// animation speed.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ai_world.h"

namespace qp::game::test {
namespace {

// Drives residents frame by frame and compares their step counter, position, door state, turn and
// animator with worked values. Each test lays out rooms, points and residents, calls build(), and
// then runs frames of 0.02 s or calls the resident's methods directly. The step counter
// movementCount ties the walking tests together: it climbs to 3, where the point is acted on, and
// a normal end puts it back to 0. The index interaction says which list element is performed, and
// doorsCount which door of the path comes next.
class Routines : public AIWorld {
 protected:
  using Steps = std::vector<std::pair<int, float>>;
  // The (movementCount, x) pairs at each change of step, over `n` frames.
  Steps trace(Basic_AI* ai, int n) {
    // A pair is taken after the frame has run, so x is where the previous step's walk ended. Two
    // changes within one frame would show as a single pair, and rounding to hundredths lets the
    // positions be compared exactly.
    Steps out;
    int last = ai->movementCount;
    for (int i = 0; i < n; ++i) {
      frame();
      if (ai->movementCount == last) continue;
      last = ai->movementCount;
      out.emplace_back(last, std::round(x(ai) * 100) / 100);
    }
    return out;
  }
  static Steps head(Steps s, std::size_t n) {
    // Only a longer trace is cut. One that is too short keeps its length and so fails the
    // comparison instead of passing as a partial match.
    if (s.size() > n) s.resize(n);
    return s;
  }
};

TEST_F(Routines, AnEmptyListNeverMoves) {
  Room* kitchen = room("Kitchen", 0);
  auto* man = resident<Basic_AI>("Man", kitchen, 7);
  build();
  frames(20);
  EXPECT_FLOAT_EQ(x(man), 7);
  EXPECT_TRUE(man->InteractionsComplete());
  EXPECT_EQ(man->movementCount, 0);
  EXPECT_FALSE(man->calculations);
}

// Walking-line points at 2, 6, 10, 14, 18; the resident starts at 7 and its spot is at 13.
TEST_F(Routines, AOneElementLoopWalksToTheLineAlongItAndToTheSpotEachTime) {
  Room* kitchen = room("Kitchen", 0);
  auto* sink = point(kitchen, "Sink", 13, 0.1f);
  auto* man = resident<Basic_AI>("Man", kitchen, 7, {sink});
  build();
  // From 7 the nearest line point is 6, and 14 is the one nearest the spot at 13. The second round
  // starts at 13, where 14 is already the nearest point, so steps 0, 1 and 2 all show 14 and
  // nothing is walked along the line.
  const Steps expected = {
      {-1, 7}, {0, 6},   {1, 6},  {2, 14}, {3, 13},           // to the line, along it, to the spot
      {0, 13}, {-1, 13}, {0, 14}, {1, 14}, {2, 14}, {3, 13},  // done; again from where it stands
  };
  EXPECT_EQ(head(trace(man, 80), expected.size()), expected);
  EXPECT_TRUE(sink->completeAtLeastOnce);
  EXPECT_EQ(man->interaction, 0) << "the routine loops";
}

TEST_F(Routines, ATargetWhereTheResidentStandsIsReachedInTheSameFrame) {
  Room* kitchen = room("Kitchen", 0);
  // The spot shares x = 2 with the resident and with a line point, so no leg has any length. Its 5
  // s outlast the five frames traced, which keeps the end of the action out of the list.
  auto* spot = point(kitchen, "Here", 2, 5);
  auto* man = resident<Basic_AI>("Man", kitchen, 2, {spot});
  build();
  const Steps expected = {{-1, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};
  EXPECT_EQ(trace(man, 5), expected) << "one step per frame, none spent walking";
}

// Rooms A, B and C in a row; the action is in C. The search lists the path from C backwards,
// so the door out of A, last in the list, is passed first.
TEST_F(Routines, ATwoDoorPathIsTakenLastDoorFirstWithAnInstantTurnAtEachDoorLeg) {
  Room* a = room("A", 0);
  Room* b = room("B", 1);
  Room* c = room("C", 2);
  auto [ab, ba] = doorsBetween(a, b);
  auto [bc, cb] = doorsBetween(b, c);
  auto* desk = point(c, "Desk", 50, 1);
  auto* man = resident<Basic_AI>("Man", a, 3, {desk});
  build();

  frame();
  EXPECT_EQ(man->directionDoors, (std::vector<Ref<Door>>{Ref<Door>(bc), Ref<Door>(ab)}));
  // doorsCount is an index into directionDoors that counts down: 1 is the door out of A, 0 the
  // door out of B, and -1 means that no door is left.
  EXPECT_EQ(man->doorsCount, 1);
  EXPECT_EQ(man->movementCount, 1);
  EXPECT_FLOAT_EQ(man->bodyRot, man->body_y_rotation) << "the first door leg starts with an instant turn";
  EXPECT_FLOAT_EQ(man->body_y_rotation, 90) << "toward the line point at 2, on its left";

  ASSERT_GT(framesUntil([&] { return man->bisy; }), 0);
  EXPECT_FLOAT_EQ(x(man), 19) << "at the spawn point in front of the door out of A";
  ASSERT_GT(framesUntil([&] { return man->currentRoom.get() == b; }), 0);
  EXPECT_EQ(man->lastDoor.get(), ba);
  EXPECT_EQ(man->prevRoom.get(), a);
  EXPECT_EQ(man->doorsCount, 0);
  EXPECT_EQ(man->movementCount, 0);
  EXPECT_FLOAT_EQ(x(man), 21) << "put at the brother door's spawn point";

  // Spoils the angle so that only an instant turn can pass. Smoothing would take the shorter arc
  // from 0 to 270 and reach just -9 in this frame.
  man->bodyRot = 0;
  frame();
  EXPECT_FLOAT_EQ(man->bodyRot, man->body_y_rotation) << "the second door leg starts with an instant turn";
  EXPECT_FLOAT_EQ(man->body_y_rotation, 270) << "toward the line point at 22, on its right";

  ASSERT_GT(framesUntil([&] { return man->currentRoom.get() == c; }), 0);
  EXPECT_EQ(man->lastDoor.get(), cb);
  EXPECT_EQ(man->prevRoom.get(), b);
  EXPECT_EQ(man->doorsCount, -1);
  // With no door left, the walk to the spot starts from step -2. After the first door, with
  // another one still ahead, the counter went to 0 instead.
  EXPECT_EQ(man->movementCount, -2);
  ASSERT_GT(framesUntil([&] { return man->currentElement.get() == desk; }), 0);
  EXPECT_NEAR(x(man), 50, 0.05);
}

TEST_F(Routines, ADoorOfASwitchedOffRoomIsOnOnlyForThePassage) {
  Room* a = room("A", 0);
  Room* b = room("B", 1);
  auto [ab, ba] = doorsBetween(a, b);
  auto* desk = point(b, "Desk", 30, 1);
  auto* man = resident<Basic_AI>("Man", a, 17, {desk});
  build();
  // One frame is enough to plan the route, as the two-door test shows, so the resident already has
  // its door when room A goes off.
  frame();
  a->MakeRoomUnactive();
  ASSERT_FALSE(ab->isActiveAndEnabled());

  ASSERT_GT(framesUntil([&] { return man->bisy; }), 0);
  EXPECT_TRUE(ab->object()->activeSelf());
  ASSERT_GT(framesUntil([&] { return man->currentRoom.get() == b; }), 0);
  EXPECT_FALSE(ab->object()->activeSelf()) << "switched off again";
  EXPECT_FALSE(man->bisy);
  EXPECT_TRUE(man->movementEnable);
  // The brother door belongs to B, which stayed on, so the passage must not switch it off along
  // with the first one.
  EXPECT_TRUE(ba->object()->activeSelf());
}

TEST_F(Routines, WithoutADoorPathTheSpotIsApproachedFromTheResidentsOwnLine) {
  Room* a = room("A", 0);
  Room* b = room("B", 1);
  auto* desk = point(b, "Desk", 30, 1);
  auto* man = resident<Basic_AI>("Man", a, 3, {desk});
  build();
  frame();
  EXPECT_TRUE(man->directionDoors.empty());
  EXPECT_EQ(man->doorsCount, -1);
  EXPECT_EQ(man->movementCount, 1) << "steps -2 and -1 are skipped";
  EXPECT_FLOAT_EQ(man->target->position().x, 18) << "its own room's point nearest the spot";
  ASSERT_GT(framesUntil([&] { return man->movementCount == 3; }), 0);
  EXPECT_NEAR(x(man), 30, 0.05);
  // The spot at x = 30 lies in B, but the room is changed by passing a door and not by position,
  // so the resident still counts as being in A.
  EXPECT_EQ(man->currentRoom.get(), a);
}

TEST_F(Routines, ActingPlaysTheStartOnceHidesTheBodyAndPlaysTheSoundUntilTheEnd) {
  Room* kitchen = room("Kitchen", 0);
  auto* chair = point(kitchen, "Chair", 6, 0.5f);
  chair->animationName = "Sit";
  chair->yRotation = 200;
  chair->setBool->boolName = "sitting";
  chair->setBool->active = true;
  chair->action->hideBody = true;
  // The source is added before build() because the action's reference to it is bound at start-up.
  chair->object()->addComponent<AudioSource>()->clip = "sounds/chair.ogg";
  auto* man = resident<Basic_AI>("Man", kitchen, 6, {chair});
  build();
  Animator* anim = nullptr;
  ASSERT_GT(framesUntil([&] { return man->currentElement.get() == chair; }), 0);
  anim = animatorOf(man);
  EXPECT_EQ(anim->currentStateName(), "Sit");
  EXPECT_TRUE(anim->GetBool("sitting"));
  EXPECT_FALSE(anim->GetTrigger("return"));
  EXPECT_FALSE(man->body->activeSelf());
  EXPECT_TRUE(chair->action->source->isPlaying());
  EXPECT_FLOAT_EQ(man->body_y_rotation, 200);
  EXPECT_FLOAT_EQ(man->currentSpeed, 0);
  EXPECT_TRUE(man->inAction);

  // Puts another state in place by hand. If the start animation were played again in each frame of
  // the action, the next frame would bring "Sit" back.
  anim->Play("Read");
  frame();
  EXPECT_EQ(anim->currentStateName(), "Read") << "the start animation is played once";

  ASSERT_GT(framesUntil([&] { return !man->currentElement; }), 0);
  EXPECT_TRUE(man->body->activeSelf());
  EXPECT_FALSE(chair->action->source->isPlaying());
  EXPECT_TRUE(anim->GetTrigger("return"));
  EXPECT_FALSE(man->inAction);
  EXPECT_EQ(man->movementCount, 0);
}

TEST_F(Routines, AnActionWithNoTimeEndsOnArrivalWithoutItsStartAnimation) {
  Room* kitchen = room("Kitchen", 0);
  auto* glance = point(kitchen, "Glance", 6, 0);
  glance->animationName = "Sit";
  auto* man = resident<Basic_AI>("Man", kitchen, 6, {glance});
  build();
  // The wait ends in the very frame the point completes, so the step is read as 0 before the
  // looping routine sets out again.
  ASSERT_GT(framesUntil([&] { return glance->completeAtLeastOnce; }), 0);
  EXPECT_NE(animatorOf(man)->currentStateName(), "Sit");
  EXPECT_FALSE(man->currentElement);
  EXPECT_EQ(man->movementCount, 0) << "on to the next action";
}

TEST_F(Routines, ARoutineThatDoesNotLoopStopsAfterItsLastAction) {
  Room* kitchen = room("Kitchen", 0);
  auto* first = point(kitchen, "First", 6, 0.1f);
  auto* second = point(kitchen, "Second", 10, 0.1f);
  auto* man = resident<Basic_AI>("Man", kitchen, 6, {first, second});
  man->restart = false;
  build();
  ASSERT_GT(framesUntil([&] { return man->InteractionsComplete(); }), 0);
  // The index stands one past the last element of the two, and that is what counts as complete
  // when the routine does not loop.
  EXPECT_EQ(man->interaction, 2);
  EXPECT_TRUE(second->completeAtLeastOnce);
  const float stop = x(man);
  frames(30);
  EXPECT_FLOAT_EQ(x(man), stop);

  // The two finished actions have already set this trigger. It is cleared first so that the check
  // below can only see what the call itself does.
  animatorOf(man)->ResetTrigger("return");
  man->EndInteractionImmidiadly();  // past the end: nothing to end
  EXPECT_FALSE(animatorOf(man)->GetTrigger("return"));
  // Passing true takes the index from 2 back to 0 even though restart was set to false above.
  man->SetNextAction(true);
  EXPECT_EQ(man->interaction, 0);
  EXPECT_FALSE(man->InteractionsComplete());
}

TEST_F(Routines, EndingImmediatelyEndsTheListElementButLeavesThePointAndTheSteps) {
  Room* kitchen = room("Kitchen", 0);
  // At 100 s the action cannot run out during the test, so whatever ends it must be the call
  // below.
  auto* bath = point(kitchen, "Bath", 6, 100);
  bath->action->hideBody = true;
  bath->object()->addComponent<AudioSource>()->clip = "sounds/bath.ogg";
  auto* man = resident<Basic_AI>("Man", kitchen, 6, {bath});
  build();
  ASSERT_GT(framesUntil([&] { return man->currentElement.get() == bath; }), 0);
  man->imSleep = true;
  const float left = bath->timer;

  man->EndInteractionImmidiadly();
  EXPECT_FALSE(man->currentElement);
  EXPECT_TRUE(man->body->activeSelf());
  EXPECT_FALSE(bath->action->source->isPlaying());
  EXPECT_FALSE(man->imSleep);
  EXPECT_TRUE(animatorOf(man)->GetTrigger("return"));
  // No frame runs between the call and these checks. The point keeps its remaining time and still
  // counts as in progress, and the step stays at 3, where a normal end would have set 0.
  EXPECT_FLOAT_EQ(bath->timer, left);
  EXPECT_TRUE(bath->actionInProgress);
  EXPECT_EQ(man->movementCount, 3);
  EXPECT_EQ(man->interaction, 0);
}

// The rewriting point stands at index 1 and gives its own resident a new list when it ends.
TEST_F(Routines, AListReplacedByTheActionJustFinishedGoesOnAfterTheFinishedIndex) {
  struct Case {
    int newLength;
    int expectedIndex;
  };
  // The finished index is 1, so the routine goes on at 2. A new list of three has an element
  // there; a list of one does not, and the index wraps to 0.
  for (const Case c : {Case{3, 2}, Case{1, 0}}) {
    SCOPED_TRACE(c.newLength);
    restart();
    Room* kitchen = room("Kitchen", 0);
    auto* before = point(kitchen, "Before", 6, 0.04f);
    auto* rewrite = point(kitchen, "Rewrite", 6, 0.04f);
    std::vector<AI_InteractionElement*> fresh;
    for (int i = 0; i < c.newLength; ++i) fresh.push_back(point(kitchen, "New" + std::to_string(i), 14, 5));
    auto* man = resident("Man", kitchen, 6, {before, rewrite});
    // Set to false so that the check for true further down shows that the replacement itself turns
    // looping on.
    man->restart = false;
    rewrite->ai = Ref<EnemyNPC_AI>(man);
    for (auto* p : fresh) rewrite->newLogic.emplace_back(p);
    build();
    ASSERT_GT(framesUntil([&] { return rewrite->completeAtLeastOnce; }), 0);
    EXPECT_EQ(man->actions.size(), static_cast<std::size_t>(c.newLength));
    EXPECT_TRUE(man->restart);
    EXPECT_EQ(man->interaction, c.expectedIndex);
    ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
    EXPECT_EQ(man->currentElement.get(), fresh[static_cast<std::size_t>(c.expectedIndex)]);
  }
}

TEST_F(Routines, SwappingAListElementReplacesOnlyTheFirstWhosePerformedPointMatches) {
  Room* kitchen = room("Kitchen", 0);
  auto* a = point(kitchen, "A", 2, 1);
  auto* b = point(kitchen, "B", 6, 1);
  auto* c = point(kitchen, "C", 10, 1);
  auto* branch = point<IfElse_AI_Interaction>(kitchen, "Branch", 14, 1);
  branch->requiredInAction = Ref<AI_InteractionElement>(c);
  branch->do_True = Ref<AI_InteractionElement>(c);
  branch->do_False = Ref<AI_InteractionElement>(b);
  auto* man = resident<Basic_AI>("Man", kitchen, 2, {a, b, a, branch});
  man->movementEnable = false;
  build();
  frame();

  man->ChangeActionToAnotherOne(a, c);
  EXPECT_EQ(man->actions, (std::vector<Ref<AI_InteractionElement>>{
                              Ref<AI_InteractionElement>(c), Ref<AI_InteractionElement>(b),
                              Ref<AI_InteractionElement>(a), Ref<AI_InteractionElement>(branch)}));
  man->ChangeActionToAnotherOne(branch, a);
  EXPECT_EQ(man->actions[3].get(), branch) << "the branch is compared by its choice, not itself";
  // The list is cut down to the branch because B also stands in the full list at index 1 and would
  // be matched there first. Now the only way to match B is through the branch's choice.
  man->actions = {Ref<AI_InteractionElement>(branch)};
  man->ChangeActionToAnotherOne(b, a);
  EXPECT_EQ(man->actions[0].get(), a) << "the branch chose b and is replaced as a whole";
}

TEST_F(Routines, TheBodyTurnsAlongTheShorterArc) {
  struct Case {
    float from, to, afterOneFrame;
  };
  Room* kitchen = room("Kitchen", 0);
  auto* man = resident<Basic_AI>("Man", kitchen, 2);
  build();
  frame();
  // 5 × 0.02 s = a tenth of the remaining turn per frame.
  for (const Case c : {Case{350, 10, 352}, Case{10, 350, 8}, Case{0, 180, 18}, Case{90, 45, 85.5f}}) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    man->bodyRot = c.from;
    man->SetRotationVector(c.to);
    frame();
    EXPECT_NEAR(man->bodyRot, c.afterOneFrame, 1e-3);
    frames(200);
    // bodyRot is not kept within 0 to 360: turning from 350 to 10 ends near 370, and from 10 to
    // 350 near -10. Adding 360 before the remainder brings both back into range.
    EXPECT_NEAR(std::fmod(man->bodyRot + 360, 360), c.to, 1e-2);
    EXPECT_NEAR(man->body->localRotation().yawDegrees(), c.to, 1e-2);
  }
  // 350 to 10 passes through 0, never through 180.
  man->bodyRot = 350;
  man->SetRotationVector(10.0f);
  for (int i = 0; i < 100; ++i) {
    frame();
    ASSERT_GE(man->bodyRot, 350);
    ASSERT_LE(man->bodyRot, 370);
  }
}

// The yaw is that of the direction from target to body, so a target on the right at x = 9 gives
// 270 and one on the left gives 90. Height plays no part: the last case, 3 units up, gives the
// same 270.
TEST_F(Routines, FacingLooksFromTheTargetTowardTheBody) {
  struct Case {
    Vec3 target;
    float yaw;
  };
  Room* kitchen = room("Kitchen", 0);
  auto* man = resident<Basic_AI>("Man", kitchen, 5);
  build();
  for (const Case c :
       {Case{{9, 0, 0}, 270}, Case{{1, 0, 0}, 90}, Case{{5, 0, -3}, 0}, Case{{5, 0, 3}, 180}, Case{{9, 3, 0}, 270}}) {
    SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
    // 33 is none of the expected yaws, so it shows that the first call sets only the wanted angle,
    // while the instant one moves the body's angle as well.
    man->bodyRot = 33;
    man->SetRotationVector(c.target);
    EXPECT_NEAR(man->body_y_rotation, c.yaw, 1e-3);
    EXPECT_FLOAT_EQ(man->bodyRot, 33) << "smoothed later";
    man->SetRotationVectorInstantly(c.target);
    EXPECT_NEAR(man->bodyRot, c.yaw, 1e-3);
  }
}

TEST_F(Routines, TheAnimationSpeedDropsToZeroAtOnceAndEasesInAtFivePerSecond) {
  Room* kitchen = room("Kitchen", 0);
  auto* man = resident<Basic_AI>("Man", kitchen, 5);
  build();
  frame();
  Animator* anim = animatorOf(man);
  // Starts from 0.5 so that the drop can be seen: easing toward 0.09 would leave about 0.459 after
  // one frame instead of 0.
  man->animSpeed = 0.5f;
  man->SetSpeed(0.09f);
  frame();
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0);
  man->SetSpeed(1);
  frame();
  EXPECT_NEAR(anim->GetFloat("speed"), 0.1f, 1e-6);
  frame();
  // A tenth of the rest is added per frame: 0.1 + 0.9 x 0.1 = 0.19. The next frame would give
  // 0.271 if switching rotation off did not stop the update.
  EXPECT_NEAR(anim->GetFloat("speed"), 0.19f, 1e-6);
  man->rotationEnable = false;
  frame();
  EXPECT_NEAR(anim->GetFloat("speed"), 0.19f, 1e-6) << "no update without rotation";
}

}  // namespace
}  // namespace qp::game::test
