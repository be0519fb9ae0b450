#include "game/ui/LocalizationSystem.h"

#include "engine/appsupport/Application.h"
#include "engine/scene/Registry.h"

namespace qp::game {

void LocalizationSystem::onCreate() {
  instance = Ref<LocalizationSystem>(this);
  language = languageForDevice(Application::global().deviceLanguage());
}

void registerLocalizationSystem(Registry& registry) {
  registry.component<LocalizationSystem>("LocalizationSystem")
      .field("language", &LocalizationSystem::language)
      .method("ChangeLanguage", &LocalizationSystem::ChangeLanguage);
}

}  // namespace qp::game
