#pragma once
// Why the cat was caught: who caught it, in which room, and how long the cat had been in that
// resident's view. Written by the detection eyes at the catch, told on the lose screens.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace qp {
class Registry;
}

namespace qp::game {

struct CatchStory {
  bool happened = false;
  bool byDog = false;     // the dog, otherwise the old man
  std::string place;      // the room's place phrase in English ("in the kitchen"); empty: unnamed
  std::string placeRu;    // and in Russian ("на кухне")
  double secondsInView = 0;
};

// The story as one sentence in `language` ("ru"; anything else is English). A room without a
// place phrase in that language is left out of the sentence.
std::string tellCatch(const CatchStory& story, const std::string& language);

// A label on a lose screen: whenever it is shown it tells the last catch in the interface
// language; with no catch told yet it stays empty.
class CatchStoryText : public Component {
 public:
  Ref<Text> text;

  void Refresh();

 protected:
  void onEnable() override { Refresh(); }
};

// The picture of the world at the catch, beside the story: the detection eyes ask for it (the
// still "catch") when the cat is caught; the front end that draws takes it. While it exists the
// frame is shown and its image shows it; headless, where nothing takes pictures, the frame
// stays hidden.
class CatchStill : public Component {
 public:
  static constexpr const char* kStill = "catch";
  Ref<SceneObject> frame;  // a child: shown while there is a picture
  Ref<Image> picture;      // inside the frame

  void onFrame() override;

 protected:
  void onEnable() override { onFrame(); }
};

void registerCatchStoryText(Registry& registry);

}  // namespace qp::game
