#pragma once
// The interface language: "ru" (Russian) or "en" (English). Every start of the game chooses it
// again from the device's language (which `--lang` overrides); a language control of the menus
// switches it. Changing it shows nothing by itself: a menu shows the new language when it
// applies it (Menu::CheckLocalization), as every menu does whenever it is shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class LocalizationSystem : public Component {
 public:
  inline static Ref<LocalizationSystem> instance;
  std::string language;  // any value other than "ru" is shown as English

  // The start language for a device language code: Russian only for Russian.
  static std::string languageForDevice(const std::string& deviceLanguage) {
    return deviceLanguage == "ru" ? "ru" : "en";
  }

  // The language shown now: the system's, or the device's where no system exists (the start-up
  // scenes, before the menu scene).
  static std::string current();

  void ChangeLanguage() { Change(); }
  void Change() { language = language == "ru" ? "en" : "ru"; }
  // Switches the interface to `code` at once (from outside the menus: the desktop's settings
  // screen): the language from now on, shown now by every menu that is up and by the goal list.
  void Show(const std::string& code);

 protected:
  void onCreate() override;
};

void registerLocalizationSystem(Registry& registry);

}  // namespace qp::game
