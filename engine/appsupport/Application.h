#pragma once
// Application settings the game reads and writes: frame rate, quitting, the device language,
// the pointer cursor, and opening an address in the browser. The front end acts on them.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qp {

class Application {
 public:
  static Application& global();

  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void clearQuit() { quitRequested_ = false; }

  // Two-letter language code of the device ("ru", "en", ...), from the process locale unless
  // the front end set it.
  const std::string& deviceLanguage() const { return language_; }
  void setDeviceLanguage(std::string code) { language_ = std::move(code); }
  // The system's preferred locales, most wanted first ("uk_UA", "ru-RU", "en"), as the front
  // end reads them from the platform: kept for preferredLocales(), and the device language
  // becomes the first one's code; an empty list leaves it as it is. A language chosen on the
  // command line is set after this and wins.
  void setPreferredLocales(std::vector<std::string> locales);
  // The code a locale string names ("ru_RU.UTF-8" -> "ru"); "en" when it names none.
  static std::string languageFromLocale(const std::string& locale);
  static std::string languageFromEnvironment();
  // The locales the front end found at start; empty when it knows none.
  const std::vector<std::string>& preferredLocales() const { return preferredLocales_; }

  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool v) { cursorVisible_ = v; }
  bool cursorLocked() const { return cursorLocked_; }
  void setCursorLocked(bool v) { cursorLocked_ = v; }

  // Whether the on-screen touch controls (TouchControl) are drawn: the front end turns them off
  // while the keyboard or a pad steers and on again at a touch.
  bool touchControlsShown() const { return touchControlsShown_; }
  void setTouchControlsShown(bool v) { touchControlsShown_ = v; }

  // Opens an http or https address with the front end's opener; anything else is refused.
  // Returns whether the address was handed on.
  bool openURL(const std::string& url);
  static bool isWebAddress(const std::string& url);
  using UrlOpener = std::function<bool(const std::string&)>;
  void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  const std::string& lastOpenedURL() const { return lastURL_; }

  // The size of the screen (or window) in pixels; the front end keeps it current.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int w, int h) {
    screenWidth_ = w > 0 ? w : 1;
    screenHeight_ = h > 0 ? h : 1;
  }

  // The window gained or lost the player's attention. The front end reports it; the game
  // listens (to pause a level in play).
  using FocusListener = std::function<void(bool hasFocus)>;
  int addFocusListener(FocusListener listener);
  void removeFocusListener(int id);
  void focusChanged(bool hasFocus);

  // Back to the state of a fresh process (tests).
  void reset();

 private:
  Application();
  int targetFrameRate_ = -1;
  bool quitRequested_ = false;
  std::string language_;
  std::vector<std::string> preferredLocales_;
  bool touchControlsShown_ = true;
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
  UrlOpener opener_;
  std::string lastURL_;
  std::map<int, FocusListener> focusListeners_;
  int nextFocusListener_ = 1;
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;
};

}  // namespace qp
