#pragma once
// The desktop's view of the stand-in SDKs' screens: the game shows them itself, on a canvas of
// their own above everything else, each clearly labelled as a stand-in. It is the stand-ins'
// screen host (qp.standin.ScreenHost): the agreement, the login, the quit question and the
// advert (with its seconds counting down and a close control). A choice goes back to the
// stand-in, which answers the game through the SDK's listener as the real SDK would.
// Publisher pages open through the front end's http/https-only opener.
#include <map>
#include <string>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
class Text;
}  // namespace qp

namespace qp::game {

class StandInScreens : public Component {
 public:
  inline static Ref<StandInScreens> instance;

  // Makes the host on an object kept across loads and sets it as the stand-ins' host.
  static StandInScreens* install(World& world);

  // On the main thread (the host's calls are posted here).
  void show(const std::string& id, const std::string& kind, const std::string& title, const std::string& text,
            const std::string& choices, int seconds, bridge::JavaObject answer);
  void hide(const std::string& id);
  void toast(const std::string& text);
  // Presses a shown screen's choice, as its button does. False when no such screen or choice.
  bool choose(const std::string& kind, const std::string& choice);
  // The kind of the screen on top, empty when none is shown.
  std::string shownKind() const;

  void onFrame() override;

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  struct Screen {
    std::string kind;
    Ref<SceneObject> panel;
    Text* countdown = nullptr;
    double endsAt = 0;  // real time; 0: untimed
    bridge::JavaObject answer;
  };
  std::map<std::string, Screen> screens_;
  std::string top_;
  Ref<SceneObject> canvas_;
  std::vector<std::pair<Ref<SceneObject>, double>> toasts_;
};

void registerStandInScreens(Registry& registry);

}  // namespace qp::game
