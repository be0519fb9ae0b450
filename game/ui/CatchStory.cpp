/*
 * Tells the player how the last catch came about, as one sentence and a still picture. The
 * sentence is built when Refresh is called, from the record kept by the detection eyes and the
 * current language; the picture is instead checked at each frame.
 */
#include "game/ui/CatchStory.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/render/WorldStills.h"
#include "engine/scene/Registry.h"
#include "game/ui/DetectionEye.h"
#include "game/ui/LocalizationSystem.h"

namespace qp::game {

namespace {

// Seconds with one decimal, with the language's decimal mark.
std::string seconds(double s, bool russian) {
  // Rounds to one decimal, so 2.34 becomes "2.3", or "2,3" in Russian. snprintf cuts longer output
  // to fit the buffer.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  std::string out = buf;
  if (russian)
    for (char& c : out)
      if (c == '.') c = ',';
  return out;
}

}  // namespace

std::string tellCatch(const CatchStory& story, const std::string& language) {
  if (!story.happened) return {};
  if (language == "ru") {
    const std::string who = story.byDog ? "Собака поймала кота" : "Дед поймал кота";
    // The space comes with the place, so an unknown place leaves no gap before the colon.
    const std::string where = story.placeRu.empty() ? "" : " " + story.placeRu;
    return who + where + ": кот был на виду " + seconds(story.secondsInView, true) + " с";
  }
  const std::string who = story.byDog ? "The dog caught the cat" : "The old man caught the cat";
  const std::string where = story.place.empty() ? "" : " " + story.place;
  // A dog, the place "in the hall" and 2.34 seconds give "The dog caught the cat in the hall after
  // 2.3 s in view".
  return who + where + " after " + seconds(story.secondsInView, false) + " s in view";
}

void CatchStoryText::Refresh() {
  if (!text) return;
  const DetectionEyes* eyes = DetectionEyes::instance.live();
  const LocalizationSystem* lang = LocalizationSystem::instance.live();
  // Without detection eyes the text is emptied, so no old story stays; without a localization
  // system it is told in English.
  text->text = eyes ? tellCatch(eyes->lastCatch(), lang ? lang->language : "en") : std::string();
}

void CatchStill::onFrame() {
  const WorldStills* stills = world()->findExtension<WorldStills>();
  const bool shown = stills && stills->taken(kStill);
  // The sprite is set before the frame is switched on, so the frame does not appear with an
  // outdated picture.
  if (picture && shown) picture->sprite = WorldStills::spriteOf(kStill);
  // The frame is switched only when its state differs, not at each frame.
  if (frame && frame->activeSelf() != shown) frame->setActive(shown);
}

void registerCatchStoryText(Registry& registry) {
  registry.component<CatchStoryText>("CatchStoryText").field("text", &CatchStoryText::text).method("Refresh", &CatchStoryText::Refresh);
  registry.component<CatchStill>("CatchStill").field("frame", &CatchStill::frame).field("picture", &CatchStill::picture);
}

}  // namespace qp::game
