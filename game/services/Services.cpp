#include "game/services/Services.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/appsupport/ProgramName.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/inprocess/StandIns.h"
#include "engine/scene/Json.h"
#include "engine/startup/GameSession.h"
#include "engine/startup/StartupHooks.h"
#include "game/services/AccountGate.h"
#include "game/services/CloudArchiveSample.h"
#include "game/services/AdvertManager.h"
#include "game/services/PrivacyPage.h"
#include "game/services/PublisherIds.h"
#include "game/services/PublisherServices.h"
#include "game/services/StandInScreens.h"
#include "game/services/StartupScenes.h"

namespace qp::game {

namespace {

// The stand-ins' settings from <dataDir>/standin.json: {"advert": "load-failed", ...}. A bad
// file or value is reported and the defaults stay.
void applySettingsFile(const bridge::JavaBridge& java, const std::filesystem::path& file, std::ostream& err) {
  if (!std::filesystem::exists(file)) return;
  std::ifstream in(file);
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    err << programName() << ": " << file.string() << ": the stand-in settings must be one JSON object of texts; ignored\n";
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_string()) {
      err << programName() << ": " << file.string() << ": setting \"" << it.key() << "\" must be a text, it is "
          << it.value().dump() << "; ignored\n";
      continue;
    }
    java.callStatic("qp.standin.Settings", "set", {it.key(), it.value().get<std::string>()});
  }
}

// The stand-ins' own folder, the config folder's file, then the command line's (which win).
void applyStandInSettings(const bridge::JavaBridge& java, const GameStart& start, std::ostream& err) {
  java.callStatic("qp.standin.Settings", "set", {"folder", (std::filesystem::path(start.dataDir) / "publisher").string()});
  applySettingsFile(java, std::filesystem::path(start.dataDir) / "standin.json", err);
  for (const auto& [key, value] : start.platformSettings) java.callStatic("qp.standin.Settings", "set", {key, value});
}

bool startServices(World& world, const GameStart& start, std::ostream& err) {
  std::string error;
  auto ids = readPublisherIds((std::filesystem::path(start.contentDir) / kPublisherIdsFile).string(), &error);
  if (!ids) {
    err << programName() << ": " << error << '\n';
    return false;
  }
  setPublisherIds(*ids);
  if (!bridge::JavaBridge::installed()) bridge::JavaBridge::install(bridge::makeStandInBackend());
  try {
    StandInScreens::install(world);
    applyStandInSettings(bridge::JavaBridge::current(), start, err);
    return true;
  } catch (const bridge::BridgeError& e) {
    err << programName() << ": the publisher's stand-ins: " << e.what() << '\n';
    return false;
  }
}

}  // namespace

void registerServices(Registry& registry) {
  registerAdvertManager(registry);
  registerAccountGate(registry);
  registerStandInScreens(registry);
  registerStartupScenes(registry);
  registerCloudArchiveSample(registry);
  registerPrivacyPage(registry);
  registerPublisherServices(registry);
  setStartupHook("publisher services", StartupPhase::BeforeFirstScene, startServices);
  setStartupHook("start scene", StartupPhase::AfterFirstScene, [](World& world, const GameStart&, std::ostream&) {
    InitializeOnLoad(world);
    return true;
  });
}

}  // namespace qp::game
