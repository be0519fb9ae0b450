#pragma once
// The privacy page: in the game's own web view (VepOpenUrl) or in the system's browser
// (VepButtonDown, in StartupScenes). The desktop's web view shows the pages of the game's own
// address (https://quietpaws.example/<page>) from the content folder (pages/<page>.txt), so our
// privacy text is read inside the game; any other address is only named, with the browser as
// the way to it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/TemplateRef.h"

namespace qp {
class Button;
class CanvasGroup;
class Registry;
class Text;
}  // namespace qp

namespace qp::game {

inline constexpr const char* kOwnSite = "https://quietpaws.example/";

class WebView : public Component {
 public:
  std::string url;  // the start address
  // The page's text for an address (the file's text, or a line naming the address).
  static std::string pageText(const std::string& contentRoot, const std::string& address);
  void LoadUrl(const std::string& address);
  // Shown with its opacity rising from 0 over `duration` real seconds.
  void Show(float duration);
  void Close();
  const std::string& shownText() const { return text_; }

  void onFrame() override;

 private:
  std::string text_;
  double fadeStart_ = -1, fadeLength_ = 0;
};

class VepOpenUrl : public Component {
 public:
  Ref<Button> button;
  Ref<WebView> webView;
  TemplateRef webViewTemplate;

  void OpenUrl();
  Routine LoadAndShow();

 protected:
  void onStart() override;

 private:
  Text* urlText = nullptr;
};

void registerPrivacyPage(Registry& registry);

}  // namespace qp::game
