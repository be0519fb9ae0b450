#include "game/services/Services.h"

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/appsupport/ProgramName.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/inprocess/StandIns.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Json.h"
#include "engine/startup/GameSession.h"
#include "engine/startup/StartupHooks.h"
#include "game/core/PreferenceKeys.h"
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

// A scenario loads its scenes itself, so the game's start-up never runs there. A scenario on
// content with the publisher's configuration gets the services that start-up installs; content
// without it (a test house) runs without them. Unless the scenario plays the very first start,
// it then meets a returning player, as the start-up scenes and the start menu leave one: the
// agreement given, the privacy consent ticked and the stand-ins' local account signed in. So a
// scenario may begin at the start menu and press New game, and the real gate lets it through.
bool startScenarioServices(World& world, const GameStart& start, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(start.contentDir) / kPublisherIdsFile, ec)) return true;
  if (!startServices(world, start, err)) return false;
  if (start.firstStart) return true;
  PreferenceStore& prefs = preferences();
  for (const char* key : {prefkeys::kPrivacyPolicy, prefkeys::kIsGameInstalled, prefkeys::kToggleSelected})
    if (!prefs.hasKey(key)) prefs.setInt(key, 1);
  bridge::JavaBridge::current().callStatic("qp.standin.Settings", "set", {"signed-in", "yes"});
  return true;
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
  setStartupHook("publisher services for scenarios", StartupPhase::BeforeScenario, startScenarioServices);
  setStartupHook("start scene", StartupPhase::AfterFirstScene, [](World& world, const GameStart&, std::ostream&) {
    InitializeOnLoad(world);
    return true;
  });
}

}  // namespace qp::game
