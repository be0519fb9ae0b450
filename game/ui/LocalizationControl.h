#pragma once
// One localised element: a Russian and an English graphic (a picture or a text label) authored
// side by side; the language decides which of the two is drawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace qp {
class Registry;
}

namespace qp::game {

class LocalizationControl : public Component {
 public:
  Ref<Graphic> en;  // drawn for English (and any language but Russian)
  Ref<Graphic> ru;  // drawn for Russian

  void SetLocalizationLanguage(const std::string& lng);

 protected:
  // Words outside any menu (the splash's health advice) show the current language when they
  // first appear; under a menu the menu shows it again whenever it appears.
  void onStart() override;
};

void registerLocalizationControl(Registry& registry);

}  // namespace qp::game
