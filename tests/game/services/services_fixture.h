#pragma once
// The game tests of the publisher's services: the menu fixture with the in-process stand-ins
// installed as the bridge, valid publisher identifiers, the advert's controls ("AdBtn" gets a
// button, "Add30s" and the "CountDown" label are added), and a countdown that records the time
// the extra-time advert adds.
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/SystemLog.h"
#include "engine/bridge/inprocess/StandIns.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/services/AccountGate.h"
#include "game/services/AdvertManager.h"
#include "game/services/CountdownSeam.h"
#include "game/services/PublisherIds.h"
#include "game_world.h"

namespace qp::game::test {

inline PublisherIds testIds() {
  PublisherIds ids;
  ids.gameKey = "418203";
  ids.advertAppId = "5127";
  ids.rewardedPositionId = "60419";
  ids.forumKey = "qpForumCatsAndVases_01";
  ids.gameHubKey = "qpGameHubQuietPaws1";
  ids.gameDetailKey = "qpDetailQuietPaws01";
  ids.cloudPublicKey = "-----BEGIN PUBLIC KEY-----\n" + std::string(411, 'A') + "-----END PUBLIC KEY-----";
  return ids;
}

class ServicesTest : public GameTest {
 protected:
  ServicesTest() {
    main::resetProcessState();
    cn::dazad::operate::FixBlackScreenHelper::Executed = 0;
    PublisherStartup::OpeConfig.reset();
    OperateManager::instance = {};
    bridge::JavaBridge::install(bridge::makeStandInBackend());
    setPublisherIds(testIds());
    setting("advert.load-ms", "5");
    setting("advert.seconds", "1");
    bridge::setSystemLogSink([this](std::string_view l) {
      std::lock_guard lock(systemLogMutex);
      systemLog.emplace_back(l);
    });
    setAddCountdownTime([this](float s) {
      added += s;
      ++adds;
    });
  }
  ~ServicesTest() override {
    setAddCountdownTime({});
    bridge::setSystemLogSink({});
    main::resetProcessState();
    OperateManager::instance = {};
    PublisherStartup::OpeConfig.reset();
    world.reset();
    bridge::JavaBridge::install(nullptr);
  }
  void setting(const std::string& key, const std::string& value) {
    bridge::JavaBridge::current().callStatic("qp.standin.Settings", "set", {key, value});
  }
  // The menu with the advert manager and its controls.
  void loadMenuWithAdverts() {
    loadMenu();
    at("Canvas/LoseAd/AdBtn")->addComponent<Button>();
    SceneObject* add = world->createObject("Add30s", at("Canvas/Gameplay"));
    add->addComponent<Button>();
    SceneObject* label = world->createObject("CountDown", at("Canvas/LoseAd"));
    countDownText = label->addComponent<Text>();
    adverts = Ref<main>(world->createObject("Adverts")->addComponent<main>());
    frame();
  }
  void press(const std::string& path) { get<Button>(path)->onClick.invoke(); }
  // Frames of real time (the frame's dt is its real time) while a condition is false.
  double secondsUntil(const std::function<bool()>& done, double limit = 30) {
    double t = 0;
    while (!done() && t < limit) {
      frame();
      t += kDt;
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return t;
  }

  bool systemLogged(const std::string& line) {
    std::lock_guard lock(systemLogMutex);
    for (const auto& l : systemLog)
      if (l == line) return true;
    return false;
  }

  std::mutex systemLogMutex;
  std::vector<std::string> systemLog;  // the stand-in's system log, written from its threads
  Ref<main> adverts;
  Text* countDownText = nullptr;
  float added = 0;
  int adds = 0;
};

}  // namespace qp::game::test
