#include "game/services/StandInScreens.h"

#include <cmath>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Menu.h"

namespace qp::game {

using bridge::BridgeError;
using bridge::JavaArgs;
using bridge::JavaBridge;

namespace {

constexpr const char* kHostInterface = "qp.standin.ScreenHost";
constexpr double kToastSeconds = 2.5;

// The host's calls come from the stand-ins' threads; each is handed to the main thread.
class Host : public bridge::MainThreadProxy {
 public:
  explicit Host(MainThreadQueue::Poster post) : MainThreadProxy(kHostInterface, std::move(post)) {}

 protected:
  void onCall(const std::string& m, const JavaArgs& a) override {
    // openUrl is handled before the null check below, so a page can be opened even while no
    // component is live.
    StandInScreens* screens = StandInScreens::instance.live();
    if (m == "openUrl") {
      const std::string url = a.at(0).asString();
      if (!Application::global().openURL(url)) Log::global().error("the page " + url + " cannot be opened here");
      return;
    }
    if (!screens) return;
    if (m == "show")
      screens->show(a.at(0).asString(), a.at(1).asString(), a.at(2).asString(), a.at(3).asString(), a.at(4).asString(),
                    a.at(5).asInt(), a.at(6).asObject());
    else if (m == "hide")
      screens->hide(a.at(0).asString());
    else if (m == "toast")
      screens->toast(a.at(0).asString());
  }
};

RectTransform* rect(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  auto* r = o->addComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return r;
}

// The label hangs on the middle of its parent, with position as the offset from there. Its box is
// 2.5 times the font size high, so size 72 gives a box of 1500 x 180.
Text* label(World& w, SceneObject* parent, const std::string& name, const std::string& text, Vec2 position, int size,
            Color color = {}) {
  SceneObject* o = w.createObject(name, parent);
  rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {1500, float(size) * 2.5f});
  auto* t = o->addComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  return t;
}

// Cuts at each bar and drops empty pieces: "stay||quit" gives "stay" and "quit", and an empty text
// gives no choices. After the last piece start lands one past the end, which stops the loop.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t bar = s.find('|', start);
    if (bar == std::string::npos) bar = s.size();
    if (bar > start) out.push_back(s.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

// Changes only what the button shows; the choice sent back to Java keeps its original spelling.
std::string buttonText(const std::string& choice) {
  if (choice == "close") return "Close  ✕";
  if (choice == "log in") return "Log in";
  std::string t = choice;
  // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  if (!t.empty()) t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

}  // namespace

StandInScreens* StandInScreens::install(World& world) {
  // Adding the component runs onCreate, which sets instance. A later call keeps the existing
  // component but still hands Java a new Host, built with this world's poster.
  if (!instance) {
    SceneObject* o = world.createObject("StandInScreens");
    world.keepAlive(o);
    o->addComponent<StandInScreens>();
  }
  JavaBridge java = JavaBridge::current();
  java.callStatic("qp.standin.Screens", "setHost", {java.implement(std::make_shared<Host>(world.mainThread().poster()))});
  return instance.get();
}

void StandInScreens::onCreate() {
  instance = Ref<StandInScreens>(this);
  SceneObject* c = world()->createObject("StandInCanvas", object());
  auto* canvas = c->addComponent<Canvas>();
  canvas->sortOrder = 1000;  // above the game's own screens
  canvas_ = Ref<SceneObject>(c);
}

void StandInScreens::onDestroy() {
  // Clears the shared reference only if it still points here, so a newer component's registration
  // survives this one's end.
  if (instance.get() == this) instance = {};
}

void StandInScreens::show(const std::string& id, const std::string& kind, const std::string& title, const std::string& text,
                          const std::string& choices, int seconds, bridge::JavaObject answer) {
  World& w = *world();
  SceneObject* panel = w.createObject("StandIn " + kind, canvas_.get());
  // Anchors in opposite corners and no size of its own stretch the panel over the whole canvas.
  rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel->addComponent<Image>()->color = {0.05f, 0.06f, 0.09f, 0.93f};  // also keeps clicks off the game
  label(w, panel, "Banner", "STAND-IN · the publisher's SDK is not on the desktop", {0, 430}, 30, {1, 0.8f, 0.2f, 1});
  label(w, panel, "Title", title, {0, 250}, 72);
  label(w, panel, "Text", text, {0, 100}, 40, {0.85f, 0.85f, 0.9f, 1});
  Screen screen{kind, Ref<SceneObject>(panel), nullptr, 0, answer};
  if (seconds > 0) {
    // Unscaled time keeps the countdown running while the game's own time is slowed or paused.
    screen.endsAt = w.time().unscaledTime + seconds;
    screen.countdown = label(w, panel, "Seconds", std::to_string(seconds) + " s", {0, -60}, 56, {1, 0.8f, 0.2f, 1});
  }
  const std::vector<std::string> options = split(choices);
  // A menu of its own, shown last, so it takes the keys: the arrows between the choices, Return
  // to press one, Escape for the choice that leaves things as they are, where there is one.
  auto* keys = panel->addComponent<Menu>();
  keys->horizontal = true;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Centres the row around x = 0 in steps of 420: two choices sit at -210 and 210, three at
    // -420, 0 and 420. With buttons 360 wide this leaves gaps of 60.
    const float x = (float(i) - float(options.size() - 1) / 2) * 420;
    SceneObject* b = w.createObject("Choice " + options[i], panel);
    rect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -300}, {360, 120});
    b->addComponent<Image>()->sprite = "ui/button.svg";
    // The listener holds a checked reference, not a bare this, and carries the kind, by which
    // choose finds the screen.
    Ref<StandInScreens> self(this);
    b->addComponent<Button>()->onClick.addListener([self, kind, choice = options[i]] {
      if (self) self->choose(kind, choice);
    });
    b->addComponent<ButtonControl>()->rotateSelected = false;
    // If several of these choices are offered, the last one in the list takes the cancel key.
    if (options[i] == "stay" || options[i] == "cancel" || options[i] == "close") keys->cancelControl = Ref<SceneObject>(b);
    label(w, b, "Label", buttonText(options[i]), {0, 0}, 44);
  }
  screens_[id] = std::move(screen);
  top_ = id;
}

void StandInScreens::hide(const std::string& id) {
  auto it = screens_.find(id);
  if (it == screens_.end()) return;
  if (it->second.panel) world()->destroy(it->second.panel.get());
  screens_.erase(it);
  // When the top screen goes, the one with the greatest id in the map's text order takes its
  // place, not the one shown most recently.
  if (top_ == id) top_ = screens_.empty() ? std::string() : screens_.rbegin()->first;
}

bool StandInScreens::choose(const std::string& kind, const std::string& choice) {
  for (auto& [id, s] : screens_) {
    // Takes the first screen of this kind, in id order, that has an answer object. A bridge
    // failure is logged and still counts as answered.
    if (s.kind != kind || !s.answer) continue;
    try {
      JavaBridge::current().call(s.answer, "choose", {choice});
    } catch (const BridgeError& e) {
      Log::global().error(std::string("the stand-in's screen: ") + e.what());
    }
    return true;
  }
  return false;
}

std::string StandInScreens::shownKind() const {
  auto it = screens_.find(top_);
  return it == screens_.end() ? std::string() : it->second.kind;
}

void StandInScreens::toast(const std::string& text) {
  SceneObject* o = world()->createObject("Toast", canvas_.get());
  rect(o, {0.5f, 0}, {0.5f, 0}, {0, 120}, {1200, 90});
  o->addComponent<Image>()->color = {0, 0, 0, 0.75f};
  label(*world(), o, "Text", text, {0, 0}, 36);
  toasts_.emplace_back(Ref<SceneObject>(o), world()->time().unscaledTime + kToastSeconds);
}

void StandInScreens::onFrame() {
  const double now = world()->time().unscaledTime;
  // Rounds up, so 4.1 seconds left reads "5 s", and holds at "0 s" afterwards. Reaching zero does
  // not close the screen.
  for (auto& [id, s] : screens_)
    if (s.countdown) s.countdown->text = std::to_string(std::max(0, int(std::ceil(s.endsAt - now)))) + " s";
  for (auto it = toasts_.begin(); it != toasts_.end();) {
    if (it->second <= now) {
      if (it->first) world()->destroy(it->first.get());
      // erase returns the next entry, so the iterator moves on by itself only when nothing was
      // removed.
      it = toasts_.erase(it);
    } else {
      ++it;
    }
  }
}

void registerStandInScreens(Registry& registry) { registry.component<StandInScreens>("StandInScreens"); }

}  // namespace qp::game
