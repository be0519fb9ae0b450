#pragma once
// The desktop settings screen, drawn by the front end over the game (F1 opens and closes it):
// fullscreen, vsync, the frame-rate cap used without vsync, the language (shown at once and kept), and
// the keyboard keys of each action, two an action, and the pad's buttons of the paw, back and
// the inventory, two an action. The arrows choose, Return or Space changes (on a key: press the
// new key; on a pad button: press the new button; F1 cancels), Delete takes a second one away,
// Escape closes; the mouse and a pad's d-pad, A and B work too. It edits a copy of the settings; the game loop
// applies each change at once and saves the file when the screen closes.
//
// It lives in the front end because it is the desktop's own: the game's menus know nothing of
// windows and keyboards, and a phone build has no such screen.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/DesktopSettings.h"
#include "app/InputMapper.h"
#include "app/TextCache.h"

namespace qp::app {

class SettingsOverlay {
 public:
  // The rates offered for the cap, frames a second.
  static constexpr int kCaps[] = {30, 60, 75, 120, 144, 165, 240};

  SettingsOverlay(SDL_Renderer* renderer, bool russian);

  bool isOpen() const { return open_; }
  void open(const DesktopSettings& current);
  void close() { open_ = false; capturing_ = false; }
  // The window changed by itself (F11) while the screen is open.
  void noteFullscreen(bool on) { edited_.fullscreen = on; }

  // An event while the screen is open; true when the settings changed.
  bool handle(const SDL_Event& e, const ScreenMapping& screen);
  const DesktopSettings& settings() const { return edited_; }
  // What a row shows (for the tests): its label and values.
  std::vector<std::string> rowTexts(std::size_t row) const;
  std::size_t rowCount() const;
  std::size_t selectedRow() const { return row_; }
  bool capturing() const { return capturing_; }

  void draw(PixelSize output);

 private:
  enum class Row { Fullscreen, Vsync, Cap, Language, Key, PadButton, ResetKeys, Close };
  struct Line {
    Row row;
    KeyAction action = KeyAction::Left;     // for Row::Key
    PadAction padAction = PadAction::Paw;   // for Row::PadButton
  };
  std::vector<Line> lines() const;
  const char* text(const char* en, const char* ru) const { return russian_ ? ru : en; }
  void move(int rows);
  bool change(int step);  // Left/Right on a value
  bool activate();        // Return, Space, a click, pad A
  bool bindCaptured(SDL_Keycode key);
  bool bindCapturedButton(int button);
  bool clearKey();

  SDL_Renderer* renderer_;
  TextCache texts_;
  bool russian_;
  bool open_ = false;
  DesktopSettings edited_;
  std::size_t row_ = 0, column_ = 0;  // column: which of an action's two keys
  bool capturing_ = false;
  // Where the last frame drew each row and key cell, in output pixels from the top left.
  std::vector<SDL_Rect> rowRects_;
  std::vector<std::array<SDL_Rect, kKeysPerAction>> cellRects_;
};

}  // namespace qp::app
