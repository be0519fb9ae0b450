/*
 * Plays the Android side of the bridge for a game that runs without a JVM. StandInPlatform owns
 * one activity, one application and one player, and define() registers the class handlers through
 * which the game reaches them. A question to the player goes from ask() to the screen host, comes
 * back through a ScreenAnswer and ends on the thread the asker named. Settings, host and lifecycle
 * listeners share mutex_, which is not recursive, so they are copied out under it and called after
 * it is released.
 */
#include "engine/bridge/inprocess/StandInPlatform.h"

#include <atomic>

#include "engine/appsupport/Log.h"
#include "engine/bridge/SystemLog.h"

namespace qp::bridge {

namespace {

// Packs the choices into the one string the host's show receives: {"Yes", "No"} becomes "Yes|No".
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "|") + p;
  return out;
}

// The engine's player inside the activity: what the lifecycle fix calls after an SDK screen.
class StandInPlayer : public InProcessObject {
 public:
  StandInPlayer() : InProcessObject("qp.engine.EnginePlayer") {
    method("resume", 0, [this](const JavaArgs&) { return JavaValue(++resumes_); });
    method("windowFocusChanged", 1, [this](const JavaArgs& a) {
      if (a[0].asBool()) ++focusGains_;
      return JavaValue();
    });
    method("resumeCount", 0, [this](const JavaArgs&) { return JavaValue(resumes_.load()); });
    method("focusCount", 0, [this](const JavaArgs&) { return JavaValue(focusGains_.load()); });
  }

 private:
  // Atomic because the handlers take no lock and may be called from different threads.
  std::atomic<int> resumes_{0}, focusGains_{0};
};

class StandInActivity : public InProcessObject {
 public:
  StandInActivity(WorkerThread& ui, JavaObject player, std::function<JavaObject()> application)
      : InProcessObject("qp.engine.EngineActivity") {
    setField("player", player);
    // Follows Android's rule: on the interface thread the runnable runs before this call returns,
    // from elsewhere it is queued behind what was posted earlier.
    method("runOnUiThread", 1, [&ui](const JavaArgs& a) {
      JavaObject runnable = a[0].asObject();
      if (!runnable) throw BridgeError("the runnable is null");
      if (ui.onThisThread()) callObject(runnable, "run");
      else ui.post([runnable] { callObject(runnable, "run"); });
      return JavaValue();
    });
    method("getApplication", 0, [application](const JavaArgs&) { return JavaValue(application()); });
  }
};

class ScreenAnswer : public InProcessObject {
  struct Pending {
    std::mutex m;
    std::function<void(const std::string&)> answered;  // under m; empty once answered
  };

 public:
  ScreenAnswer(WorkerThread& replyOn, std::function<void(const std::string&)> answered)
      : InProcessObject("qp.standin.ScreenAnswer") {
    // The first choice takes the callback with it, so that an answered screen holds nothing
    // (the callback holds the host, which may hold this answer).
    auto pending = std::make_shared<Pending>();
    pending->answered = std::move(answered);
    // The host and the timer set by ask() may both call this. Whoever swaps the callback out first
    // wins; the other finds an empty function and does nothing.
    method("choose", 1, [&replyOn, pending](const JavaArgs& a) {
      std::string choice = a[0].asString();
      std::function<void(const std::string&)> answered;
      {
        std::lock_guard lock(pending->m);
        answered.swap(pending->answered);
      }
      // Posted after the lock is released, so the callback runs on the asker's thread and not
      // inside the host's call.
      if (answered) replyOn.post([answered, choice] { answered(choice); });
      return JavaValue();
    });
  }
};

}  // namespace

// Stays outside the unnamed namespace because the header's friend declaration means
// qp::bridge::StandInApplication. Inside it this would be another class, with no access to mutex_
// and lifecycle_.
class StandInApplication : public InProcessObject {
 public:
  explicit StandInApplication(StandInPlatform& p) : InProcessObject("android.app.Application") {
    method("registerActivityLifecycleCallbacks", 1, [&p](const JavaArgs& a) {
      std::lock_guard lock(p.mutex_);
      // Duplicates are kept: an object registered twice hears each callback twice.
      p.lifecycle_.push_back(a[0].asObject());
      return JavaValue();
    });
    method("lifecycleCallbackCount", 0, [&p](const JavaArgs&) {
      std::lock_guard lock(p.mutex_);
      return JavaValue(int(p.lifecycle_.size()));
    });
  }
};

StandInPlatform::StandInPlatform() {
  player_ = wrap(std::make_shared<StandInPlayer>());
  application_ = wrap(std::make_shared<StandInApplication>(*this));
  // Comes last because it copies the player into a field; the application is looked up at call
  // time instead.
  activity_ = wrap(std::make_shared<StandInActivity>(ui_, player_, [this] { return application_; }));
}

StandInPlatform::~StandInPlatform() { stop(); }

void StandInPlatform::stop() {
  // Stopped before mutex_ is taken: stop() waits for the running step, and a step that needs
  // mutex_ would otherwise never finish. The destructor calls this again after the backend's
  // shutdown, when the thread is no longer joinable and stop() returns early.
  ui_.stop();
  // What the game handed over (its host, its lifecycle callbacks) may hold the backend.
  std::lock_guard lock(mutex_);
  host_ = {};
  lifecycle_.clear();
}

std::string StandInPlatform::setting(const std::string& key, const std::string& fallback) const {
  std::lock_guard lock(mutex_);
  auto it = settings_.find(key);
  return it == settings_.end() ? fallback : it->second;
}

void StandInPlatform::setSetting(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  settings_[key] = value;
}

void StandInPlatform::setHost(JavaObject host) {
  std::lock_guard lock(mutex_);
  host_ = std::move(host);
}

// Takes one of three routes: the setting's own answer, the first choice when there is no host, or
// a real screen. If the setting for the kind "login" is "guest", answered gets "guest" and no
// screen appears; the value is not checked against the choices.
void StandInPlatform::ask(const std::string& kind, const std::string& title, const std::string& text,
                          const std::vector<std::string>& choices, int seconds, WorkerThread& replyOn,
                          std::function<void(const std::string& choice)> answered) {
  const std::string how = setting(kind, "ask");
  JavaObject host;
  std::string id;
  {
    std::lock_guard lock(mutex_);
    host = host_;
    // One counter serves all kinds, so "login-1" may be followed by "advert-2". A number is used
    // up even when no screen is shown.
    id = kind + "-" + std::to_string(nextScreen_++);
  }
  if (how != "ask") {
    replyOn.post([answered, how] { answered(how); });
    return;
  }
  // The choices must not be empty here, since the first one is taken.
  if (!host) {
    Log::global().write("stand-in: no screen host for the " + kind + " screen; taking \"" + choices.front() + "\"");
    replyOn.post([answered, first = choices.front()] { answered(first); });
    return;
  }
  // The end of a timed screen and the player's choice race; the answer object lets one through.
  JavaObject answer = wrap(std::make_shared<ScreenAnswer>(
      replyOn, [this, host, id, answered](const std::string& choice) {
        // Runs on replyOn. The return callbacks are only queued on the interface thread, so they
        // may still be waiting when answered runs.
        callObject(host, "hide", {id});
        activityReturned();
        answered(choice);
      }));
  // Queued before the host hears of the screen. A host that answers from inside show could
  // otherwise get onActivityStarted queued ahead of onActivityPaused.
  activityCovered();
  callObject(host, "show", {id, kind, title, text, join(choices), seconds, answer});
  // For a length of 5, a choice after 3 seconds empties the answer, and the "end" sent at 5
  // changes nothing. Zero or less sets no timer.
  if (seconds > 0)
    replyOn.postAfter(std::chrono::seconds(seconds), [answer] { callObject(answer, "choose", {"end"}); });
}

void StandInPlatform::openPage(const std::string& key) {
  const std::string url = setting("page." + key, "https://quietpaws.example/pages/" + key);
  JavaObject host;
  {
    std::lock_guard lock(mutex_);
    host = host_;
  }
  Log::global().write("stand-in: opening the page " + url);
  // Without a host the page is logged and nothing opens.
  if (host) callObject(host, "openUrl", {url});
}

// The names are in the order in which Android sends them, and notifyLifecycle keeps that order.
void StandInPlatform::activityCovered() { notifyLifecycle({"onActivityPaused", "onActivityStopped"}); }
void StandInPlatform::activityReturned() { notifyLifecycle({"onActivityStarted", "onActivityResumed"}); }

void StandInPlatform::notifyLifecycle(const std::vector<std::string>& callbacks) {
  std::vector<JavaObject> listeners;
  {
    std::lock_guard lock(mutex_);
    // A snapshot: a listener registered after this point does not hear this round, even if the
    // posted step has not run yet.
    listeners = lifecycle_;
  }
  if (listeners.empty()) return;
  ui_.post([listeners, callbacks, activity = activity_] {
    // Names outside, listeners inside: with listeners A and B, both hear onActivityPaused before A
    // hears onActivityStopped.
    for (const auto& name : callbacks)
      for (const auto& l : listeners) {
        // WorkerThread::run catches nothing, so an exception leaving this step would end the
        // process. Catching per call also lets the remaining listeners hear.
        try {
          callObject(l, name, {activity});
        } catch (const BridgeError& e) {
          Log::global().error(std::string("stand-in: a lifecycle callback failed: ") + e.what());
        }
      }
  });
}

void StandInPlatform::define(InProcessBackend& backend, std::shared_ptr<StandInPlatform> self) {
  // The class handlers below hold the platform weakly and fall back to null, the given default or
  // no action once it is gone. The shutdown step holds it strongly, so it is still there to be
  // stopped.
  std::weak_ptr<StandInPlatform> weak = self;
  backend.onShutdown([self] { self->stop(); });
  backend.define("qp.engine.EnginePlayer",
                 InProcessClass().staticField("currentActivity", [weak]() -> JavaValue {
                   auto p = weak.lock();
                   return p ? JavaValue(p->activity()) : JavaValue();
                 }));
  backend.define("android.util.Log", InProcessClass().staticMethod("i", 2, [](const JavaArgs& a) {
    const std::string line = "I/" + a[0].asString() + ": " + a[1].asString();
    writeSystemLog(line);
    // The count covers the prefix too: tag "ads" with text "ok" gives "I/ads: ok", so 9.
    return JavaValue(int(line.size()));
  }));
  backend.define("android.widget.Toast", InProcessClass().staticMethod("makeText", 3, [weak](const JavaArgs& a) {
    a[0].asObject();
    a[2].asInt();
    struct Toast : InProcessObject {
      Toast(std::string text, std::weak_ptr<StandInPlatform> p) : InProcessObject("android.widget.Toast") {
        // Creating the toast shows nothing; each show() logs it and passes it to the host set at
        // that moment.
        method("show", 0, [text, p](const JavaArgs&) {
          Log::global().write("toast: " + text);
          if (auto platform = p.lock()) {
            JavaObject host;
            {
              std::lock_guard lock(platform->mutex_);
              host = platform->host_;
            }
            if (host) callObject(host, "toast", {text});
          }
          return JavaValue();
        });
      }
    };
    return JavaValue(wrap(std::make_shared<Toast>(a[1].asString(), weak)));
  }));
  backend.define("qp.standin.Settings",
                 InProcessClass()
                     .staticMethod("set", 2, [weak](const JavaArgs& a) {
                       if (auto p = weak.lock()) p->setSetting(a[0].asString(), a[1].asString());
                       return JavaValue();
                     })
                     .staticMethod("get", 2, [weak](const JavaArgs& a) {
                       auto p = weak.lock();
                       return JavaValue(p ? p->setting(a[0].asString(), a[1].asString()) : a[1].asString());
                     }));
  backend.define("qp.standin.Screens", InProcessClass().staticMethod("setHost", 1, [weak](const JavaArgs& a) {
    if (auto p = weak.lock()) p->setHost(a[0].asObject());
    return JavaValue();
  }));
  backend.define("java.util.ArrayList", InProcessClass().constructor([](const JavaArgs& a) {
    requireArgs(a, 0, "new java.util.ArrayList");
    return makeList({});
  }));
}

// Also backs new java.util.ArrayList, which starts it empty. Each handler locks the list's own
// mutex, so threads may share one list.
std::shared_ptr<InProcessObject> makeList(std::vector<JavaValue> items) {
  struct List : InProcessObject {
    explicit List(std::vector<JavaValue> v) : InProcessObject("java.util.ArrayList"), items(std::move(v)) {
      method("size", 0, [this](const JavaArgs&) {
        std::lock_guard lock(m);
        return JavaValue(int(items.size()));
      });
      method("get", 1, [this](const JavaArgs& a) {
        std::lock_guard lock(m);
        int i = a[0].asInt();
        // With three items the indexes 0 to 2 pass, while -1 and 3 throw.
        if (i < 0 || std::size_t(i) >= items.size())
          throw BridgeError("index " + std::to_string(i) + " out of bounds for length " + std::to_string(items.size()));
        return items[std::size_t(i)];
      });
      method("add", 1, [this](const JavaArgs& a) {
        std::lock_guard lock(m);
        items.push_back(a[0]);
        // Java's List.add returns true as well.
        return JavaValue(true);
      });
    }
    std::mutex m;
    std::vector<JavaValue> items;
  };
  return std::make_shared<List>(std::move(items));
}

}  // namespace qp::bridge
