#pragma once
// One button of a menu: a Russian and an English variant, each with a normal and a highlighted
// look, and the sub-panels (labels) shown in each language. The menu highlights it (scaled up
// and tilted) when it is the current one; pointing at it makes it current.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldTraits.h"
#include "engine/ui/Controls.h"
#include "engine/ui/PointerEvents.h"

namespace qp {
class Registry;
}

namespace qp::game {

class Menu;

class ButtonControl : public Component, public PointerEnterHandler, public PointerExitHandler {
 public:
  // The normal and the highlighted look of one language's variant.
  struct ButtonInterface {
    Ref<SceneObject> basic;
    Ref<SceneObject> selected;
    // With both looks set: the highlighted one while `select`, else the normal one.
    void Choice(bool select);
    // With both looks set: both shown or both hidden.
    void Activate(bool activate);
    static void describe(FieldList<ButtonInterface>& l) {
      l.add("basic", &ButtonInterface::basic).add("selected", &ButtonInterface::selected);
    }
  };

  bool rotateSelected = true;  // tilt the button while it is highlighted
  Ref<SceneObject> ruMenu;     // shown in Russian
  Ref<SceneObject> enMenu;     // shown in English
  ButtonInterface ru;
  ButtonInterface en;

  virtual void ChooseButton(bool chose);
  // Presses the button: its click handlers run twice in a row. Keys and pads press through
  // Submit, which clicks once.
  virtual void OnClick();
  virtual void Deselect() {}
  virtual void Enter() { SelectButton(); }
  virtual void SelectButton();
  void PointExit();
  void SetLocalizationLanguage(const std::string& lng);

  // A press from the keyboard or a pad: one click on the control, as a mouse click would give
  // (a locked level refuses it in its own click operation).
  void Submit();
  // The menu this button belongs to: the nearest one above it.
  Menu* menu() const;
  // The variant of the current language (Russian until a language is chosen).
  const ButtonInterface& activeVariant() const { return activeInterface ? *activeInterface : ru; }

  void onPointerEnter(const PointerEventData&) override { Enter(); }
  void onPointerExit(const PointerEventData&) override { PointExit(); }

 protected:
  void onCreate() override { bt = Ref<Button>(getComponent<Button>()); }

 private:
  Ref<Button> bt;
  ButtonInterface* activeInterface = nullptr;
};

// One click on the control of `o` itself (a button or a toggle), as a mouse click there would
// give; nothing when it is hidden or has none.
void pressControl(SceneObject* o);

void registerButtonControl(Registry& registry);

}  // namespace qp::game
