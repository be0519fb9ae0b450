/*
 * Holds the interface language and pushes a change out to what is on screen. Creation takes it
 * from the device, and current falls back to the same rule while no system is alive, so both give
 * one answer at start-up.
 */
#include "game/ui/LocalizationSystem.h"

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/core/Goals.h"
#include "game/ui/Menu.h"

namespace qp::game {

void LocalizationSystem::onCreate() {
  instance = Ref<LocalizationSystem>(this);
  language = languageForDevice(Application::global().deviceLanguage());
}

std::string LocalizationSystem::current() {
  if (LocalizationSystem* system = instance.live()) return system->language;
  return languageForDevice(Application::global().deviceLanguage());
}

void LocalizationSystem::Show(const std::string& code) {
  // Any code but "ru" becomes "en" here.
  language = languageForDevice(code);
  // Menus that are not up can be skipped, because each applies the language in its onEnable.
  for (Menu* m : world()->findComponents<Menu>())
    if (m->isActiveAndEnabled()) m->CheckLocalization();
  for (Goals* g : world()->findComponents<Goals>()) g->SetLanguage(g->language);
}

void registerLocalizationSystem(Registry& registry) {
  registry.component<LocalizationSystem>("LocalizationSystem")
      .field("language", &LocalizationSystem::language)
      .method("ChangeLanguage", &LocalizationSystem::ChangeLanguage);
}

}  // namespace qp::game
