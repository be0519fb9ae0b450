/*
 * Sets up the in-process services in a fixed order: the identifiers are read and stored, then the
 * bridge backend is installed, then its screens. A bad identifiers file ends this with a logged
 * error before anything is installed.
 */
#include "game/services/PublisherServices.h"

#include <filesystem>

#include "engine/appsupport/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/inprocess/StandIns.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/services/PublisherIds.h"
#include "game/services/StandInScreens.h"

namespace qp::game {

void PublisherServices::onCreate() {
  if (!object()->parent()) world()->keepAlive(object());
  if (bridge::JavaBridge::installed()) return;
  std::string error;
  const std::string file = (std::filesystem::path(SceneManager::of(*world()).contentRoot()) / kPublisherIdsFile).string();
  auto ids = readPublisherIds(file, &error);
  if (!ids) {
    Log::global().error(error);
    return;
  }
  // Stored before the bridge exists, so code that finds a bridge installed here also finds the
  // identifiers.
  setPublisherIds(*ids);
  bridge::JavaBridge::install(bridge::makeStandInBackend());
  StandInScreens::install(*world());
}

void PublisherServices::Set(std::string keyValue) {
  // Splits at the first '=': "a=b=c" sets "a" to "b=c", and "a=" sets an empty value, while "=b"
  // is refused for its empty key.
  const std::size_t eq = keyValue.find('=');
  if (eq == std::string::npos || eq == 0) {
    Log::global().error("PublisherServices.Set takes KEY=VALUE, found \"" + keyValue + "\"");
    return;
  }
  try {
    bridge::JavaBridge::current().callStatic("qp.standin.Settings", "set", {keyValue.substr(0, eq), keyValue.substr(eq + 1)});
  } catch (const bridge::BridgeError& e) {
    Log::global().error(std::string("PublisherServices.Set: ") + e.what());
  }
}

void registerPublisherServices(Registry& registry) {
  registry.component<PublisherServices>("PublisherServices").method("Set", &PublisherServices::Set);
}

}  // namespace qp::game
