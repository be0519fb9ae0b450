/*
 * Opens a page inside the game. OpenUrl starts a routine that instantiates the web view template,
 * fills it through LoadUrl and then calls Show, which only prepares the fade; onFrame raises the
 * opacity and sets fadeStart_ back to -1 when it is done. The fade uses unscaled time, so it also
 * runs while the game is slowed or paused.
 */
#include "game/services/PrivacyPage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/appsupport/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Accessibility.h"

namespace qp::game {

// Only letters, digits, '-' and '_' may follow the site, which keeps the path inside the pages
// folder. The site plus "privacy" reads pages/privacy.txt; "a/b", "a.txt", an empty name or a
// missing file give the closing line instead.
std::string WebView::pageText(const std::string& contentRoot, const std::string& address) {
  const std::string site = kOwnSite;
  if (address.rfind(site, 0) == 0) {
    std::string page = address.substr(site.size());
    const bool plain = !page.empty() && std::all_of(page.begin(), page.end(), [](char c) {
      // The cast matters: isalnum is undefined for a negative char.
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (plain) {
      std::ifstream in(std::filesystem::path(contentRoot) / "pages" / (page + ".txt"));
      if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
      }
    }
  }
  return "This page is not part of the game: " + address;
}

void WebView::LoadUrl(const std::string& address) {
  url = address;
  text_ = pageText(SceneManager::of(*world()).contentRoot(), address);
  if (Text* t = object()->getComponentInChildren<Text>(true)) t->text = text_;
}

void WebView::Show(float duration) {
  object()->setActive(true);
  fadeStart_ = world()->time().unscaledTime;
  fadeLength_ = accessibility::motionTime(duration);  // a quarter with reduced motion
  // Starts transparent so the page does not flash up before the first onFrame; a duration of 0
  // shows it at once.
  if (CanvasGroup* g = object()->getComponent<CanvasGroup>()) g->alpha = duration > 0 ? 0.0f : 1.0f;
}

void WebView::Close() { world()->destroy(object()); }

void WebView::onFrame() {
  if (fadeStart_ < 0) return;
  CanvasGroup* g = object()->getComponent<CanvasGroup>();
  const double t = world()->time().unscaledTime - fadeStart_;
  // With a length of 0.4 s, 0.1 s after Show gives an opacity of 0.25. A length of 0 goes straight
  // to 1 and avoids the division.
  const float a = fadeLength_ > 0 ? float(std::clamp(t / fadeLength_, 0.0, 1.0)) : 1.0f;
  if (g) g->alpha = a;
  if (a >= 1) fadeStart_ = -1;
}

void VepOpenUrl::onStart() {
  urlText = object()->getComponent<Text>();
  if (!urlText) urlText = object()->getComponentInChildren<Text>(true);
  if (button) {
    Ref<VepOpenUrl> self(this);
    button->onClick.addListener([self] {
      if (self) self->OpenUrl();
    });
  }
}

void VepOpenUrl::OpenUrl() {
  Log::global().write("==========");
  Log::global().write(urlText ? urlText->text : "");
  startRoutine(LoadAndShow());
}

Routine VepOpenUrl::LoadAndShow() {
  const std::string address = urlText ? urlText->text : "";
  std::string error;
  SceneObject* made = webViewTemplate ? SceneManager::of(*world()).instantiate(webViewTemplate, object()->parent(), &error) : nullptr;
  WebView* view = made ? made->getComponent<WebView>() : nullptr;
  if (!view) {
    Log::global().error("the privacy page's web view cannot be made" + (error.empty() ? std::string() : ": " + error));
    co_return;
  }
  webView = Ref<WebView>(view);
  view->url = address;
  view->LoadUrl(address);
  co_await Seconds(0.01);
  // The page may have been destroyed during the wait, so the Ref is tested and the raw pointer is
  // not used again.
  if (webView) webView->Show(0.4f);
}

void registerPrivacyPage(Registry& registry) {
  registry.component<WebView>("WebView").field("url", &WebView::url).method("Close", &WebView::Close);
  registry.component<VepOpenUrl>("VepOpenUrl")
      .field("button", &VepOpenUrl::button)
      .field("webViewTemplate", &VepOpenUrl::webViewTemplate)
      .method("OpenUrl", &VepOpenUrl::OpenUrl);
}

}  // namespace qp::game
