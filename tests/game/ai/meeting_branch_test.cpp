// The two kinds of point that read another resident's state: the meeting of two residents and
// the branch that follows another action; and the companion that restores a branch.
#include <gtest/gtest.h>

#include "ai_world.h"
#include "game/ai/RestoreWhenBananaDisable.h"

namespace qp::game::test {
namespace {

class Meeting : public AIWorld {
 protected:
  // A meeting in the kitchen: the first resident's element has its spot at 8, the second's
  // at 12; `busy` (at 16) is a long action for whoever should be kept busy.
  void SetUp() override {
    AIWorld::SetUp();
    kitchen = room("Kitchen", 0);
    meet = point<Double_AI_Interaction>(kitchen, "Meet", 10, 0);
    e1 = point(kitchen, "TeaFirst", 8, 1);
    e1->yRotation = 123;
    e2 = point(kitchen, "TeaSecond", 12, 2);
    e2->yRotation = 77;
    busy = point(kitchen, "Busy", 16, 100);
  }
  void pair(Basic_AI* first, Basic_AI* second) {
    meet->firstElement.ai = Ref<Basic_AI>(first);
    meet->firstElement.element = Ref<AI_InteractionElement>(e1);
    meet->secondElement.ai = Ref<Basic_AI>(second);
    meet->secondElement.element = Ref<AI_InteractionElement>(e2);
  }

  Room* kitchen = nullptr;
  Double_AI_Interaction* meet = nullptr;
  AI_InteractionElement *e1 = nullptr, *e2 = nullptr, *busy = nullptr;
};

TEST_F(Meeting, TheFirstArrivalHurriesTheSecondAndBothPerformTheirOwnElements) {
  auto* first = resident<Basic_AI>("First", kitchen, 2, {meet});
  auto* second = resident<Basic_AI>("Second", kitchen, 16, {busy, meet});
  pair(first, second);
  build();

  ASSERT_GT(framesUntil([&] { return first->movementCount == 3; }), 0);
  EXPECT_NEAR(x(first), 8, 0.05) << "at its own element's spot";
  EXPECT_TRUE(logged("First"));
  ASSERT_EQ(second->currentElement.get(), busy) << "still busy when the first arrives";
  const int toEnd = framesUntil([&] { return second->interaction == 1; });
  EXPECT_GE(toEnd, 1);
  EXPECT_LE(toEnd, 2) << "the busy action ends at the second resident's next frame";
  EXPECT_TRUE(busy->completeAtLeastOnce);

  // The first waits at its spot until the second has arrived.
  frame();
  EXPECT_FLOAT_EQ(first->currentSpeed, 0);
  EXPECT_FLOAT_EQ(first->body_y_rotation, 123);
  EXPECT_FALSE(first->currentElement);
  ASSERT_GT(framesUntil([&] { return first->currentElement.alive(); }), 0);
  EXPECT_NEAR(x(second), 12, 0.05);
  EXPECT_EQ(first->currentElement.get(), e1);
  EXPECT_EQ(second->currentElement.get(), e2);

  // Each ends with its own time; the second end re-arms the meeting.
  ASSERT_GT(framesUntil([&] { return e1->completeAtLeastOnce; }), 0);
  EXPECT_EQ(meet->reachCountValue(), 1);
  EXPECT_EQ(second->currentElement.get(), e2);
  ASSERT_GT(framesUntil([&] { return e2->completeAtLeastOnce; }), 0);
  EXPECT_EQ(meet->reachCountValue(), 0);
  EXPECT_FALSE(meet->secondElement.reach);
}

TEST_F(Meeting, ASecondResidentArrivingFirstWaitsWithoutHurryingTheFirst) {
  auto* first = resident<Basic_AI>("First", kitchen, 16, {busy, meet});
  auto* second = resident<Basic_AI>("Second", kitchen, 12, {meet});
  pair(first, second);
  build();
  ASSERT_GT(framesUntil([&] { return second->movementCount == 3; }), 0);
  frames(50);
  EXPECT_EQ(first->currentElement.get(), busy);
  EXPECT_GT(busy->timer, 98);
  EXPECT_FLOAT_EQ(second->currentSpeed, 0);
  EXPECT_FLOAT_EQ(second->body_y_rotation, 77);
  EXPECT_NEAR(x(second), 12, 0.05);
  EXPECT_FALSE(second->currentElement);
}

TEST_F(Meeting, AResidentThatIsNeitherPerformsTheMeetingPointItself) {
  auto* first = resident<Basic_AI>("First", kitchen, 2);
  auto* second = resident<Basic_AI>("Second", kitchen, 4);
  auto* stranger = resident<Basic_AI>("Stranger", kitchen, 6);
  pair(first, second);
  build();
  EXPECT_EQ(meet->GetInteractionData(first), e1);
  EXPECT_EQ(meet->GetInteractionData(second), e2);
  EXPECT_EQ(meet->GetInteractionData(stranger), meet);
  meet->AIReachPosition(stranger);
  EXPECT_FALSE(meet->firstElement.reach);
  EXPECT_FALSE(meet->secondElement.reach);
}

// In each room: a branch toward `do_True` at 4 while the required action (performed by
// another resident at 2) runs, else toward `do_False` far above the floor at (10, 8). The
// dependent resident walks at 2 units per second from 10.
class Branch : public AIWorld {
 protected:
  struct Setup {
    Room* room;
    Basic_AI* dependent;
    Basic_AI* required;
    AI_InteractionElement *q, *t, *f;
    IfElse_AI_Interaction* branch;
  };
  Setup make(const std::string& name, int index, bool dependentFirst) {
    Room* r = room(name, index);
    const float x0 = left(r);
    Setup s{};
    s.room = r;
    s.q = point(r, "Required", x0 + 2, 10);
    s.t = point(r, "True", x0 + 4, 100);
    s.f = point(r, "False", x0 + 10, 100, 8);
    s.branch = point<IfElse_AI_Interaction>(r, "Branch", x0 + 10, 0);
    s.branch->requiredInAction = Ref<AI_InteractionElement>(s.q);
    s.branch->do_True = Ref<AI_InteractionElement>(s.t);
    s.branch->do_False = Ref<AI_InteractionElement>(s.f);
    auto makeDependent = [&] {
      s.dependent = resident<Basic_AI>(name + "Dependent", r, x0 + 10, {s.branch});
      s.dependent->movementSpeed = 2;
    };
    auto makeRequired = [&] {
      s.required = resident<Basic_AI>(name + "Required", r, x0 + 2, {s.q});
      s.required->movementEnable = false;
    };
    if (dependentFirst) {
      makeDependent();
      makeRequired();
    } else {
      makeRequired();
      makeDependent();
    }
    return s;
  }
};

// do_True takes the required action's remaining time at every answer, so it ends in the same
// frame as the required action when the dependent resident is updated first, and one frame
// earlier when the required resident is. A required action cut short ends first, and the
// dependent resident's next answer is do_False: do_True then never ends through its own end.
TEST_F(Branch, TheResidentFollowsTheRequiredActionAndEndsWithIt) {
  Setup k = make("Kitchen", 0, true);  // the dependent resident is updated first
  Setup h = make("Hall", 1, false);    // the required one is
  Setup a = make("Attic", 2, false);   // the same; its required action is cut short
  build();
  frames(10);
  for (Setup* s : {&k, &h, &a}) {
    EXPECT_EQ(s->dependent->movementCount, 2);
    EXPECT_GT(s->dependent->object()->position().y, 0.1) << "on its way up to do_False";
    s->required->movementEnable = true;
  }
  ASSERT_GT(framesUntil([&] { return k.q->actionInProgress; }), 0);
  const float before = x(k.dependent);
  frame();
  EXPECT_LT(x(k.dependent), before) << "turned toward do_True";

  ASSERT_GT(framesUntil([&] {
              return k.dependent->currentElement.alive() && h.dependent->currentElement.alive() &&
                     a.dependent->currentElement.alive();
            }),
            0);
  for (Setup* s : {&k, &h, &a}) EXPECT_EQ(s->dependent->currentElement.get(), s->t);
  EXPECT_NEAR(k.t->timer, k.q->timer, 0.021) << "do_True's time follows the required action's";

  a.q->timer = 0;
  frame();
  EXPECT_TRUE(a.q->completeAtLeastOnce);
  EXPECT_FALSE(a.t->completeAtLeastOnce);
  EXPECT_EQ(a.dependent->currentElement.get(), a.f);

  int kt = -1, kq = -1, ht = -1, hq = -1;
  for (int i = 0; i < 1000 && (kq < 0 || hq < 0); ++i) {
    frame();
    if (kt < 0 && k.t->completeAtLeastOnce) kt = i;
    if (kq < 0 && k.q->completeAtLeastOnce) kq = i;
    if (ht < 0 && h.t->completeAtLeastOnce) ht = i;
    if (hq < 0 && h.q->completeAtLeastOnce) hq = i;
  }
  ASSERT_GE(kq, 0);
  EXPECT_EQ(kt, kq);
  ASSERT_GE(hq, 1);
  EXPECT_EQ(ht, hq - 1);
}

TEST_F(Branch, NoChangeKeepsAResidentOnItOnceStarted) {
  Setup s = make("Kitchen", 0, true);
  auto* stay = point(s.room, "Stay", 6, 1);
  s.branch->no_change = Ref<AI_InteractionElement>(stay);
  build();
  frame();
  s.q->actionInProgress = true;
  EXPECT_EQ(s.branch->GetInteractionData(s.dependent), s.t);
  s.dependent->currentElement = Ref<AI_InteractionElement>(stay);
  EXPECT_EQ(s.branch->GetInteractionData(s.dependent), stay);
  s.q->actionInProgress = false;
  EXPECT_EQ(s.branch->GetInteractionData(s.dependent), stay);
  s.dependent->currentElement = nullptr;
  EXPECT_EQ(s.branch->GetInteractionData(s.dependent), s.f);
}

TEST_F(Branch, ATimeChangeCanBeRefusedByDoTrue) {
  Setup s = make("Kitchen", 0, true);
  build();
  frame();
  s.q->actionInProgress = true;
  s.q->timer = 3;
  s.t->timer = 50;
  s.t->actionTimeChangeEnable = false;
  EXPECT_EQ(s.branch->GetInteractionData(s.dependent), s.t);
  EXPECT_FLOAT_EQ(s.t->timer, 50);
  s.t->actionTimeChangeEnable = true;
  s.branch->GetInteractionData(s.dependent);
  EXPECT_FLOAT_EQ(s.t->timer, 3);
}

TEST_F(AIWorld, SwitchingOffTheBananaAlwaysPutsTheBranchBackToItsFirstPoint) {
  Room* bath = room("Bath", 0);
  auto* watch = point(bath, "Watch", 4, 1);
  auto* fun = point(bath, "Fun", 8, 1);
  auto* designed = point(bath, "Designed", 12, 1);
  auto* branch = point<IfElse_AI_Interaction>(bath, "Branch", 16, 0);
  SceneObject* banana = node("Banana", nullptr);
  auto* restore = banana->addComponent<RestoreWhenBananaDisable>();
  restore->init = Ref<AI_InteractionElement>(watch);
  restore->Oldman_WatchBath_IfElse = Ref<IfElse_AI_Interaction>(branch);
  branch->do_True = Ref<AI_InteractionElement>(designed);  // never rewritten
  build();
  frame();
  EXPECT_EQ(branch->do_True.get(), designed);

  banana->setActive(false);
  EXPECT_EQ(branch->do_True.get(), watch);
  banana->setActive(true);
  branch->do_True = Ref<AI_InteractionElement>(fun);  // as an item-use spot rewrites it
  restore->setEnabled(false);
  EXPECT_EQ(branch->do_True.get(), watch);
}

}  // namespace
}  // namespace qp::game::test
