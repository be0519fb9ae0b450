/*
 * Switches between two graphics by enabling one and disabling the other, and picks a side once at
 * start. Only the exact code "ru" selects the Russian one, so "RU" or "ru-RU" gives English.
 * Either graphic may be unset.
 */
#include "game/ui/LocalizationControl.h"

#include "engine/scene/Registry.h"
#include "game/ui/LocalizationSystem.h"

namespace qp::game {

void LocalizationControl::SetLocalizationLanguage(const std::string& lng) {
  const bool russian = lng == "ru";
  if (en) en->setEnabled(!russian);
  if (ru) ru->setEnabled(russian);
}

void LocalizationControl::onStart() { SetLocalizationLanguage(LocalizationSystem::current()); }

void registerLocalizationControl(Registry& registry) {
  registry.component<LocalizationControl>("LocalizationControl")
      .field("en", &LocalizationControl::en)
      .field("ru", &LocalizationControl::ru)
      .method("SetLocalizationLanguage", &LocalizationControl::SetLocalizationLanguage);
}

}  // namespace qp::game
