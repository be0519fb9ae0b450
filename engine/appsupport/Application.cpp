#include "engine/appsupport/Application.h"

#include <cctype>
#include <cstdlib>

#include "engine/appsupport/Log.h"

namespace qp {

Application::Application() { language_ = languageFromEnvironment(); }

Application& Application::global() {
  static Application app;
  return app;
}

std::string Application::languageFromLocale(const std::string& locale) {
  std::string code;
  for (char ch : locale) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (code.size() < 2 || code.size() > 3 || code == "c" || code == "posix") return "en";
  return code;
}

void Application::setPreferredLocales(std::vector<std::string> locales) {
  preferredLocales_ = std::move(locales);
  for (const std::string& l : preferredLocales_)
    if (!l.empty()) {
      language_ = languageFromLocale(l);
      return;
    }
}

std::string Application::languageFromEnvironment() {
  // The same precedence the C library uses for messages.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return languageFromLocale(v);
  }
  return "en";
}

bool Application::isWebAddress(const std::string& url) {
  auto startsWith = [&](const char* p) {
    std::size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;  // no spaces or controls
  return true;
}

bool Application::openURL(const std::string& url) {
  if (!isWebAddress(url)) {
    Log::global().error("refused to open \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  lastURL_ = url;
  return opener_ ? opener_(url) : false;
}

int Application::addFocusListener(FocusListener listener) {
  int id = nextFocusListener_++;
  focusListeners_[id] = std::move(listener);
  return id;
}

void Application::removeFocusListener(int id) { focusListeners_.erase(id); }

void Application::focusChanged(bool hasFocus) {
  auto listeners = focusListeners_;  // a listener may remove itself
  for (auto& [id, l] : listeners) l(hasFocus);
}

void Application::reset() {
  targetFrameRate_ = -1;
  quitRequested_ = false;
  language_ = languageFromEnvironment();
  preferredLocales_.clear();
  touchControlsShown_ = true;
  cursorVisible_ = true;
  cursorLocked_ = false;
  lastURL_.clear();
  opener_ = nullptr;
  screenWidth_ = 1920;
  screenHeight_ = 1080;
}

}  // namespace qp
