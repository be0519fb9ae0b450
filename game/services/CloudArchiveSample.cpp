/*
 * Tries out the cloud archive service from three buttons and logs what comes back. onCreate starts
 * the service and binds the buttons; each action then asks cloud() for the current account's
 * archives and starts one request with a listener of its own. Results reach the log through that
 * listener, which is given a poster for the main thread, while a BridgeError thrown by the call
 * itself is caught in guarded. The component keeps no archive or account between presses.
 */
#include "game/services/CloudArchiveSample.h"

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Controls.h"
#include "game/services/PublisherIds.h"
#include "game/services/sdk/CloudArchive.h"

namespace qp::game {

namespace op = cn::dazad::operate;

namespace {

void logLine(const std::string& s) { Log::global().write("CloudArchive: " + s); }

std::string describe(const op::Archive& a) {
  return "index: " + std::to_string(a.Index) + ", title: " + a.Title + ", updateTime: " + std::to_string(a.UpdateTime) +
         ", data: " + a.Data;
}

std::string failure(int code, const std::string& message) { return "failure " + std::to_string(code) + ": " + message; }

// Needs a current world at the moment a listener is made.
MainThreadQueue::Poster mainThread() { return World::current()->mainThread().poster(); }

struct Init : op::CloudArchive::InitListener {
  using InitListener::InitListener;
  void OnSuccess() override { logLine("init success"); }
  void OnFailure(int code, const std::string& m) override { logLine("init " + failure(code, m)); }
  // Both handles can be ignored because cloud() fetches a new one for each action, so no handle of
  // the previous account lingers here.
  void OnUserChanged(std::optional<op::CloudArchive>, std::optional<op::CloudArchive> current) override {
    logLine(std::string("the account changed; ") + (current ? "archives of the new account" : "no account"));
  }
};
struct Got : op::CloudArchive::GetListener {
  using GetListener::GetListener;
  void OnSuccess(op::Archive a) override { logLine(describe(a)); }
  void OnFailure(int code, const std::string& m) override { logLine("get " + failure(code, m)); }
};
struct Saved : op::CloudArchive::SaveListener {
  using SaveListener::SaveListener;
  void OnSuccess() override { logLine("saved"); }
  void OnFailure(int code, const std::string& m) override { logLine("save " + failure(code, m)); }
};
struct Listed : op::CloudArchive::ListListener {
  using ListListener::ListListener;
  void OnSuccess(std::vector<op::Archive> archives) override {
    logLine(std::to_string(archives.size()) + " archive(s)");
    for (const auto& a : archives) logLine(describe(a));
  }
  void OnFailure(int code, const std::string& m) override { logLine("list " + failure(code, m)); }
};

// Catches only a BridgeError thrown before f returns. A failure the service reports to a listener
// arrives through OnFailure instead, and other exceptions pass through.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const bridge::BridgeError& e) {
    Log::global().error(std::string("the cloud archives: ") + e.what());
  }
}

// Empty when no account is logged in; the reason is logged here, so callers simply skip their
// request.
std::optional<op::CloudArchive> cloud() {
  auto c = op::CloudArchive::GetCloudArchive();
  if (!c) logLine("no account is logged in");
  return c;
}

}  // namespace

void CloudArchiveSample::onCreate() {
  // A BridgeError here is logged and does not stop the buttons below from being bound.
  guarded([] { op::CloudArchive::Init(publisherIds().cloudPublicKey, std::make_shared<Init>(mainThread())); });
  struct Binding {
    const char* button;
    void (CloudArchiveSample::*action)();
  };
  for (Binding b : {Binding{"BtnGet", &CloudArchiveSample::DoGet}, Binding{"BtnSave", &CloudArchiveSample::DoSave},
                    Binding{"BtnList", &CloudArchiveSample::DoList}}) {
    SceneObject* o = world()->find(b.button);
    Button* button = o ? o->getComponent<Button>() : nullptr;
    // A missing object, or one without a Button, is skipped and the remaining bindings still go
    // ahead.
    if (!button) continue;
    Ref<CloudArchiveSample> self(this);
    // The action is copied into the closure because b is gone by the time of a click, and the Ref
    // turns a click after this component's end into nothing.
    button->onClick.addListener([self, action = b.action] {
      if (self) (self.get()->*action)();
    });
  }
}

void CloudArchiveSample::DoGet() {
  guarded([] {
    if (auto c = cloud()) c->Get(1, std::make_shared<Got>(mainThread()));
  });
}

void CloudArchiveSample::DoSave() {
  guarded([] {
    if (auto c = cloud()) c->Save(op::Archive::Create(1, "测试标题1", "测试数据1"), std::make_shared<Saved>(mainThread()));
  });
}

void CloudArchiveSample::DoList() {
  guarded([] {
    if (auto c = cloud()) c->List(std::make_shared<Listed>(mainThread()));
  });
}

void CloudArchiveSample::BackToMenu() {
  std::string error;
  if (!SceneManager::of(*world()).loadScene("MenuScene", LoadMode::Single, &error)) Log::global().error(error);
}

// BackToMenu gets no button in onCreate; the name registered here is what makes it reachable for a
// scene.
void registerCloudArchiveSample(Registry& registry) {
  registry.component<CloudArchiveSample>("CloudArchiveSample")
      .method("DoGet", &CloudArchiveSample::DoGet)
      .method("DoSave", &CloudArchiveSample::DoSave)
      .method("DoList", &CloudArchiveSample::DoList)
      .method("BackToMenu", &CloudArchiveSample::BackToMenu);
}

}  // namespace qp::game
