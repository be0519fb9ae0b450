#pragma once
// A meeting of two residents. The same meeting point stands in both residents' lists; each
// resident walks to the spot of its own element (path-finding uses the meeting point's room)
// and waits there until both have arrived, then both perform their own elements. The first
// resident's arrival hurries the second: an action the second is still performing ends at its
// next frame, so that it sets out for the meeting. The second call of ResetCount, one per
// resident when its own element ends, re-arms the meeting.
#include "engine/scene/FieldTraits.h"
#include "game/ai/AI_InteractionElement.h"

namespace qp::game {

class Double_AI_Interaction : public AI_InteractionElement {
 public:
  struct AI_Support {
    Ref<Basic_AI> ai;
    Ref<AI_InteractionElement> element;  // the point this resident actually performs
    bool reach = false;
    static void describe(FieldList<AI_Support>& l);
  };

  Double_AI_Interaction();
  ~Double_AI_Interaction() override;

  AI_Support firstElement;
  AI_Support secondElement;

  AI_InteractionElement* GetInteractionData(Basic_AI* ai) override;
  bool CanIStartAction() override;
  void AIReachPosition(Basic_AI* ai) override;
  void ResetCount() override;

  int reachCountValue() const { return reachCount; }

 private:
  friend void registerDoubleAIInteraction(Registry& registry);
  int reachCount = 0;
};

void registerDoubleAIInteraction(Registry& registry);

}  // namespace qp::game
