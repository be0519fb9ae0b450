#pragma once
// The start-up chain: any first scene -> "Black" (forced at start-up) -> "GameFlash" once the
// agreement step has stored "PrivacyPolicy" = 1 -> "MenuScene" at the end of the splash's
// fades. Also the privacy page's controls and the consent toggle's store.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace qp {
class Registry;
class CanvasGroup;
class Text;
class VideoPlayer;
class World;
}  // namespace qp

namespace qp::game {

// The start-up hook: loads "Black" unless it is the active scene already.
void InitializeOnLoad(World& world);

class VepLoadGameFlash : public Component {
 public:
  void onFrame() override;
};

class VepGameFlashControl : public Component {
 public:
  Ref<VideoPlayer> videoPlayer;  // the splash's clip, of our own art
  Ref<CanvasGroup> canvasGroup;
  Ref<CanvasGroup> trovelFlashCanvas;
  Ref<SceneObject> CanvasHealthGameAdvice;
  float fadeOutTime = 1;
  float lastTime = 4;

  void OnCompletion();
  void FadeOut();
  Routine Fade();

 protected:
  void onStart() override;

 private:
  Routine fadeGroup(CanvasGroup* group);
};

class VepButtonDown : public Component {
 public:
  void OpenURL();
};

class VepToggle : public Component {
 public:
  static constexpr const char* PREFS_KEY = "toggle_selected";
  void OnValueChanged(bool value);
};

// Picks, for each screen, whether the canvas on its object scales with the screen's width or
// height: the screen's narrower side relative to the reference resolution decides (match the
// width when W / Rw < H / Rh, else the height; equal ratios match the height).
class VepCanvasScaler : public Component {
 public:
  void onLateFrame() override;
  // The match factor for a screen of w x h pixels and a reference resolution rw x rh.
  static float matchFor(float w, float h, float rw, float rh);
};

void registerStartupScenes(Registry& registry);

}  // namespace qp::game
