/*
 * Carries the game from its first scene to the menu and serves the small controls of the privacy
 * page. InitializeOnLoad switches to "Black"; VepLoadGameFlash waits for the stored agreement and
 * loads "GameFlash"; there VepGameFlashControl plays a clip, runs its fades one after another and
 * loads "MenuScene". The steps share no objects: the scene names and the stored preference link
 * them. Scene loads that fail are written to the log.
 */
#include "game/services/StartupScenes.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/PreferenceKeys.h"
#include "game/ui/Accessibility.h"

namespace qp::game {

void InitializeOnLoad(World& world) {
  SceneManager& scenes = SceneManager::of(world);
  Scene* active = world.activeScene();
  // Starting directly in "Black" must not load it a second time.
  if (active && active->name() == "Black") return;
  std::string error;
  if (!scenes.loadScene("Black", LoadMode::Single, &error)) Log::global().error("the start-up scene cannot be loaded: " + error);
}

void VepLoadGameFlash::onFrame() {
  // Polls the preference each frame, because the agreement is stored elsewhere. A missing key
  // reads as 0 and keeps the scene waiting.
  if (preferences().getInt(prefkeys::kPrivacyPolicy, 0) != 1) return;
  std::string error;
  if (!SceneManager::of(*world()).loadScene("GameFlash", LoadMode::Single, &error))
    Log::global().error("the splash cannot be loaded: " + error);
}

// ---------------------------------------------------------------- the splash's fades

void VepGameFlashControl::onStart() {
  // Without a player no end-of-clip call would come, so the fades start at once and the menu is
  // still reached.
  if (!videoPlayer) {
    Log::global().error("the splash has no video player");
    OnCompletion();
    return;
  }
  Ref<VepGameFlashControl> self(this);
  // Set before Play, so the end of even a very short clip is caught. The checked reference covers
  // a clip that outlives this component.
  videoPlayer->onEnded = [self] {
    if (self) self->OnCompletion();
  };
  videoPlayer->Play();
}

void VepGameFlashControl::OnCompletion() { startRoutine(Fade()); }
void VepGameFlashControl::FadeOut() { startRoutine(Fade()); }

// The fades run in scaled game time, the pauses after them in real time.
Routine VepGameFlashControl::fadeGroup(CanvasGroup* group) {
  // The fade starts from the group's current alpha: from 0.8, a quarter of the way through, it is
  // 0.8 - 0.8 * 0.25 = 0.6. A fade time of 0 skips the loop, and with it the division.
  const float fadeTime = accessibility::motionTime(fadeOutTime);  // a quarter with reduced motion
  if (group) {
    const float a = group->alpha;
    float t = 0;
    while (t < fadeTime) {
      group->alpha = a + (0 - a) * std::clamp(t / fadeTime, 0.0f, 1.0f);
      co_await NextFrame();
      t += float(world()->time().deltaTime);
    }
    // The last frame rarely lands exactly on fadeTime, so the end value is set explicitly.
    group->alpha = 0;
  }
  // Runs for a missing group too, so the pause does not depend on the scene having one.
  co_await RealSeconds(lastTime);
}

// With the defaults, normal game speed and no reduced motion, the two groups take 1 + 4 seconds
// each and the advice 1 more, about 11 seconds before the menu loads.
Routine VepGameFlashControl::Fade() {
  co_await fadeGroup(canvasGroup.get());
  co_await fadeGroup(trovelFlashCanvas.get());
  // The advice is written in two languages, one label drawn: both fade, each from its own alpha.
  std::vector<Ref<Text>> labels;
  // Runs parallel to labels: entry i is the starting alpha of label i, so a label that disappears
  // during the fade is skipped, not removed.
  std::vector<float> alphas;
  if (CanvasHealthGameAdvice) {
    for (Text* label : CanvasHealthGameAdvice->getComponentsInChildren<Text>(true)) {
      labels.emplace_back(label);
      alphas.push_back(label->color.a);
    }
  }
  if (!labels.empty()) {
    const float fadeTime = accessibility::motionTime(fadeOutTime);
    float t = 0;
    while (t < fadeTime) {
      for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i]) labels[i]->color.a = alphas[i] + (0 - alphas[i]) * std::clamp(t / fadeTime, 0.0f, 1.0f);
      co_await NextFrame();
      t += float(world()->time().deltaTime);
    }
    for (const Ref<Text>& label : labels)
      if (label) label->color.a = 0;
  }
  std::string error;
  if (!SceneManager::of(*world()).loadScene("MenuScene", LoadMode::Single, &error))
    Log::global().error("the menu cannot be loaded: " + error);
}

// ---------------------------------------------------------------- the privacy page and toggle

void VepButtonDown::OpenURL() {
  // The visible text is itself the address to open. The object's own text comes first, then one on
  // a child; with neither, the press does nothing.
  Text* text = object()->getComponent<Text>();
  if (!text) text = object()->getComponentInChildren<Text>();
  if (!text) return;
  if (!Application::global().openURL(text->text)) Log::global().error("the page " + text->text + " cannot be opened");
}

void VepToggle::OnValueChanged(bool value) {
  // Only updates a choice that is already stored; a change made before the key exists is not
  // recorded.
  if (!preferences().hasKey(PREFS_KEY)) return;
  preferences().setInt(PREFS_KEY, value ? 1 : 0);
}

// For a 1920 x 1080 reference, a 1440 x 1080 screen gives 0.75 < 1 and matches the width (0); 2400
// x 1080 gives 1.25 and matches the height (1).
float VepCanvasScaler::matchFor(float w, float h, float rw, float rh) { return w / rw < h / rh ? 0.0f : 1.0f; }

void VepCanvasScaler::onLateFrame() {
  Canvas* canvas = object()->getComponent<Canvas>();
  // A reference side of zero would be divided by in matchFor, so such a canvas keeps its own
  // setting.
  if (!canvas || canvas->referenceResolution.x <= 0 || canvas->referenceResolution.y <= 0) return;
  const Application& app = Application::global();
  canvas->matchWidthOrHeight = matchFor(float(app.screenWidth()), float(app.screenHeight()), canvas->referenceResolution.x,
                                        canvas->referenceResolution.y);
}

void registerStartupScenes(Registry& registry) {
  registry.component<VepCanvasScaler>("VepCanvasScaler");
  registry.component<VepLoadGameFlash>("VepLoadGameFlash");
  registry.component<VepGameFlashControl>("VepGameFlashControl")
      .field("videoPlayer", &VepGameFlashControl::videoPlayer)
      .field("canvasGroup", &VepGameFlashControl::canvasGroup)
      .field("trovelFlashCanvas", &VepGameFlashControl::trovelFlashCanvas)
      .field("CanvasHealthGameAdvice", &VepGameFlashControl::CanvasHealthGameAdvice)
      .field("fadeOutTime", &VepGameFlashControl::fadeOutTime)
      .field("lastTime", &VepGameFlashControl::lastTime)
      .method("FadeOut", &VepGameFlashControl::FadeOut);
  registry.component<VepButtonDown>("VepButtonDown").method("OpenURL", &VepButtonDown::OpenURL);
  registry.component<VepToggle>("VepToggle").method("OnValueChanged", &VepToggle::OnValueChanged);
}

}  // namespace qp::game
