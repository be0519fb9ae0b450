#pragma once
// What the in-process stand-ins share: the Android side (the activity with its interface thread,
// the application and its lifecycle callbacks, the engine's player), the stand-in settings and
// the screen host that shows the stand-ins' screens in the game.
//
// Screens: a stand-in that must ask the player (the agreement, the login, the quit question, an
// advert) reads its setting first. "ask" (the default) shows the screen through the host set by
// qp.standin.Screens.setHost; any other value is the answer given at once, without a screen, for
// tests and demos. With no host, "ask" takes the first choice and logs that it did.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/bridge/inprocess/InProcessBackend.h"
#include "engine/bridge/inprocess/WorkerThread.h"

namespace qp::bridge {

class StandInPlatform {
 public:
  StandInPlatform();
  ~StandInPlatform();
  void stop();  // joins the interface thread

  WorkerThread& interfaceThread() { return ui_; }
  JavaObject activity() const { return activity_; }

  std::string setting(const std::string& key, const std::string& fallback) const;
  void setSetting(const std::string& key, const std::string& value);
  void setHost(JavaObject host);

  // Asks the player; `answered` runs once on `replyOn` with the choice. `seconds` > 0 gives the
  // screen a length (an advert): `answered` then gets "end" when it runs out unless a choice
  // came first.
  void ask(const std::string& kind, const std::string& title, const std::string& text,
           const std::vector<std::string>& choices, int seconds, WorkerThread& replyOn,
           std::function<void(const std::string& choice)> answered);

  // Opens a publisher page: the address in setting "page.<key>" (default
  // https://quietpaws.example/pages/<key>) through the screen host's openUrl.
  void openPage(const std::string& key);

  // Tells the lifecycle callbacks that an SDK screen covered the activity and went away.
  void activityCovered();
  void activityReturned();

  void define(InProcessBackend& backend, std::shared_ptr<StandInPlatform> self);

 private:
  void notifyLifecycle(const std::vector<std::string>& callbacks);
  WorkerThread ui_{"interface thread"};
  JavaObject activity_, application_, player_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> settings_;  // under mutex_
  JavaObject host_;                               // under mutex_
  std::vector<JavaObject> lifecycle_;             // under mutex_
  unsigned nextScreen_ = 1;                       // under mutex_
  friend class StandInApplication;
};

// A java.util.List of the given items (size, get, add).
std::shared_ptr<InProcessObject> makeList(std::vector<JavaValue> items);

}  // namespace qp::bridge
