#pragma once
// The desktop player's settings, kept apart from the saves: the window's size and fullscreen,
// vsync and the frame-rate cap used without it, the language chosen in the settings screen and
// the key and pad-button bindings. They live in <config folder>/settings.json ($XDG_CONFIG_HOME/quietpaws or
// ~/.config/quietpaws), written atomically; the saves stay in the data folder.
//
//   {"format": 1, "window": {"width": 1280, "height": 720, "fullscreen": false},
//    "vsync": true, "frameRateCap": 60, "language": "",
//    "keys": {"left": ["Left", "A"], "right": ["Right", "D"], "up": ["Up", "W"],
//             "down": ["Down", "S"], "paw": ["Space", "E"], "back": ["Escape"]},
//    "pad": {"paw": ["a"], "back": ["b", "start"], "inventory": ["y"]}}
//
// Every field may be left out (its default is used); a field that is there must be right. A
// file that cannot be read as settings is reported with what is wrong, set aside as
// settings.json.damaged-<time>, and the defaults are used.
#include <optional>
#include <string>
#include <vector>

#include "app/KeyBindings.h"
#include "app/PadBindings.h"

namespace qp::app {

struct DesktopSettings {
  static constexpr int kMinWidth = 320, kMinHeight = 180, kMaxSide = 16384;
  static constexpr int kMinFrameRate = 15, kMaxFrameRate = 1000;

  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
  bool vsync = true;
  int frameRateCap = 60;  // frames a second while vsync is off
  std::string language;   // "ru", "en"; empty: the system's
  KeyBindings keys = KeyBindings::defaults();
  PadBindings pad = PadBindings::defaults();

  bool operator==(const DesktopSettings&) const = default;
};

// The settings as the file's text.
std::string settingsText(const DesktopSettings& settings);
// The settings a file's text holds, or nullopt with what is wrong ("line 3, column 9: ...",
// "\"window.width\": ...").
std::optional<DesktopSettings> parseSettings(const std::string& text, std::string& error);

// The folder: $XDG_CONFIG_HOME/<name> when that is an absolute path, else $HOME/.config/<name>;
// empty when neither is usable.
std::string defaultConfigDir(const std::string& name, const char* xdgConfigHome, const char* home);
std::string settingsFileIn(const std::string& configDir);

struct LoadedSettings {
  DesktopSettings settings;
  std::vector<std::string> problems;  // each names the file and what was wrong
  // False when the file is there but could be neither read nor set aside: writing over it
  // would lose it.
  bool mayWrite = true;
};
// The settings of `file`; the defaults when it is not there. A damaged file is set aside.
LoadedSettings loadSettings(const std::string& file);
bool saveSettings(const std::string& file, const DesktopSettings& settings, std::string& error);

}  // namespace qp::app
