/*
 * Converts the desktop settings to JSON text and back, and loads and saves them as a file. Reading
 * starts from the defaults and overwrites what the text names; one bad or unknown field rejects
 * the whole text, so no half-read settings come out. loadSettings turns each failure into defaults
 * plus a message, and clears `mayWrite` when the old file could not be read or set aside. The
 * parser and settingsText must agree on names and limits, or a saved file would be refused at the
 * next start.
 */
#include "app/DesktopSettings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AtomicFile.h"
#include "engine/scene/JsonText.h"

namespace qp::app {

namespace {

using json = nlohmann::json;
// Written by settingsText and the only number parseSettings accepts.
constexpr int kFormat = 1;

// Reads the fields of one object, each once, and says which were not expected.
class Fields {
 public:
  // Keeps a reference to the object, which must outlive this reader.
  Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

  bool whole(const char* name, int low, int high, int& out, std::string& error) {
    const json* v = find(name);
    // A field left out is no error: `out` keeps its default.
    if (!v) return true;
    // A number with a fraction part, even 1280.0, is not an integer to the JSON library and is
    // refused. The comparison is made as long long, so a value too large for int is caught before
    // the conversion below.
    if (!v->is_number_integer() || v->get<long long>() < low || v->get<long long>() > high) {
      error = quoted(name) + ": expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
              ", found " + v->dump();
      return false;
    }
    out = v->get<int>();
    return true;
  }
  bool flag(const char* name, bool& out, std::string& error) {
    const json* v = find(name);
    if (!v) return true;
    if (!v->is_boolean()) {
      error = quoted(name) + ": expected true or false, found " + v->dump();
      return false;
    }
    out = v->get<bool>();
    return true;
  }
  const json* find(const char* name) {
    // The name is recorded even when the field is absent; noOthers relies on this list.
    seen_.push_back(name);
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }
  // Fails on the first field no reader asked for: a misspelt name would otherwise be
  // silently ignored.
  bool noOthers(std::string& error) const {
    // Call this after all the readers, since a field not asked for yet would count as unknown.
    for (const auto& [key, value] : object_.items())
      if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) {
        error = quoted(key) + ": not a setting this version knows";
        return false;
      }
    return true;
  }
  // Puts the path before the name: "width" inside "window" becomes "window.width", and a top-level
  // field stays as it is.
  std::string quoted(const std::string& name) const { return "\"" + (path_.empty() ? "" : path_ + ".") + name + "\""; }

 private:
  const json& object_;
  std::string path_;
  std::vector<std::string> seen_;
};

bool readKeys(const json& keys, KeyBindings& out, std::string& error) {
  if (!keys.is_object()) {
    error = "\"keys\": expected an object of actions and their keys, found " + keys.dump();
    return false;
  }
  // Work goes on in a copy and `out` is assigned at the very end, so a refused file leaves the
  // caller's bindings untouched.
  KeyBindings b = KeyBindings::defaults();
  // Keys the file has handed out so far, over all actions. A key repeated within one list is
  // therefore refused too.
  std::vector<SDL_Keycode> used;
  for (const auto& [name, list] : keys.items()) {
    const std::optional<KeyAction> action = actionNamed(name);
    const std::string field = "\"keys." + name + "\"";
    if (!action) {
      error = field + ": not an action (the actions: left, right, up, down, paw, back)";
      return false;
    }
    // An empty list is allowed and leaves the action without a key, because the defaults of a
    // named action are cleared before its list is read.
    if (!list.is_array() || list.size() > kKeysPerAction) {
      error = field + ": expected a list of at most " + std::to_string(kKeysPerAction) + " key names, found " + list.dump();
      return false;
    }
    while (!b.keys(*action).empty()) b.unbind(*action, 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& k = list[i];
      // Anything but a string becomes SDLK_UNKNOWN and gets the same message as an unknown name.
      const SDL_Keycode key = k.is_string() ? keyNamed(k.get<std::string>()) : SDLK_UNKNOWN;
      const std::string at = "\"keys." + name + "[" + std::to_string(i) + "]\"";
      if (key == SDLK_UNKNOWN) {
        error = at + ": " + k.dump() + " is not a key name";
        return false;
      }
      if (isReservedKey(key)) {
        error = at + ": " + k.dump() + " is kept for the game's own use (F1, F11, F12, Return, keypad Enter)";
        return false;
      }
      if (std::find(used.begin(), used.end(), key) != used.end()) {
        error = at + ": " + k.dump() + " is bound to another action too";
        return false;
      }
      used.push_back(key);
      b.bind(*action, i, key);
    }
  }
  // Actions the file leaves out keep their default keys, unless the file gave those keys to
  // other actions.
  for (KeyAction a : kKeyActions) {
    if (keys.contains(actionName(a))) continue;
    // A copy, because unbind changes the bindings during the loop. Going from the last slot to the
    // first keeps a removal from shifting slots still to be visited. If the file gives "left" a
    // default key of "paw" and leaves "paw" out, "paw" loses that key.
    const std::vector<SDL_Keycode> mine = b.keys(a);
    for (std::size_t i = mine.size(); i-- > 0;)
      if (std::find(used.begin(), used.end(), mine[i]) != used.end()) b.unbind(a, i);
  }
  out = b;
  return true;
}

// "pad": {"paw": ["a"], ...}: as the keys, by SDL's button names. Actions left out keep their
// default buttons unless the file gave those to other actions.
bool readPad(const json& pad, PadBindings& out, std::string& error) {
  if (!pad.is_object()) {
    error = "\"pad\": expected an object of actions and their buttons, found " + pad.dump();
    return false;
  }
  // The same steps as readKeys: a copy of the defaults, cleared for each action the file names,
  // and `out` set only on success.
  PadBindings b = PadBindings::defaults();
  std::vector<int> used;
  for (const auto& [name, list] : pad.items()) {
    const std::optional<PadAction> action = padActionNamed(name);
    const std::string field = "\"pad." + name + "\"";
    if (!action) {
      error = field + ": not an action of the pad (the actions: paw, back, inventory)";
      return false;
    }
    if (!list.is_array() || list.size() > kButtonsPerPadAction) {
      error = field + ": expected a list of at most " + std::to_string(kButtonsPerPadAction) + " button names, found " +
              list.dump();
      return false;
    }
    while (!b.buttons(*action).empty()) b.unbind(*action, 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& v = list[i];
      // -1 stands for "no such button", also for entries that are not strings; the test below
      // takes every negative number as that.
      const int button = v.is_string() ? padButtonNamed(v.get<std::string>()) : -1;
      const std::string at = "\"pad." + name + "[" + std::to_string(i) + "]\"";
      if (button < 0) {
        error = at + ": " + v.dump() + " is not a button name (a, b, x, y, back, start, leftshoulder, ...)";
        return false;
      }
      // Checked before the button is recorded, so a reserved button never gets into `used`.
      if (isReservedPadButton(button)) {
        error = at + ": " + v.dump() + " always steers or is the system's (the d-pad, guide)";
        return false;
      }
      if (std::find(used.begin(), used.end(), button) != used.end()) {
        error = at + ": " + v.dump() + " is bound to another action too";
        return false;
      }
      used.push_back(button);
      b.bind(*action, i, button);
    }
  }
  for (PadAction a : kPadActions) {
    if (pad.contains(padActionName(a))) continue;
    // As in readKeys, a copy walked backwards while unbind removes entries.
    const std::vector<int> mine = b.buttons(a);
    for (std::size_t i = mine.size(); i-- > 0;)
      if (std::find(used.begin(), used.end(), mine[i]) != used.end()) b.unbind(a, i);
  }
  out = b;
  return true;
}

}  // namespace

std::string settingsText(const DesktopSettings& s) {
  // Gathered in an object first for the quoting of the names; the object sorts its fields by name,
  // so the text below looks them up in the order of kKeyActions instead.
  json keys = json::object();
  for (KeyAction a : kKeyActions) {
    json list = json::array();
    for (SDL_Keycode k : s.keys.keys(a)) list.push_back(keyName(k));
    keys[actionName(a)] = list;
  }
  // Written in a fixed order, one group a line, so the file reads well when opened by hand.
  std::string text = "{\n  \"format\": " + std::to_string(kFormat) + ",\n";
  text += "  \"window\": " + json{{"width", s.windowWidth}, {"height", s.windowHeight}, {"fullscreen", s.fullscreen}}.dump() + ",\n";
  text += "  \"vsync\": " + json(s.vsync).dump() + ",\n";
  text += "  \"frameRateCap\": " + std::to_string(s.frameRateCap) + ",\n";
  // dump adds the quotes and escapes; an empty language is written as "".
  text += "  \"language\": " + json(s.language).dump() + ",\n";
  text += "  \"keys\": {\n";
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    const char* name = actionName(kKeyActions[i]);
    // JSON allows no comma after the last entry, hence the test on the index.
    text += "    " + json(name).dump() + ": " + keys[name].dump() + (i + 1 < kKeyActionCount ? ",\n" : "\n");
  }
  text += "  },\n";
  json pad = json::object();
  for (PadAction a : kPadActions) {
    json list = json::array();
    for (int b : s.pad.buttons(a)) list.push_back(padButtonName(b));
    pad[padActionName(a)] = list;
  }
  text += "  \"pad\": {";
  for (std::size_t i = 0; i < kPadActionCount; ++i) {
    const char* name = padActionName(kPadActions[i]);
    // Here the comma goes before every entry but the first, so all the actions share one line.
    text += std::string(i ? ", " : "") + json(name).dump() + ": " + pad[name].dump();
  }
  text += "}\n}\n";
  return text;
}

std::optional<DesktopSettings> parseSettings(const std::string& text, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    // The library counts bytes from 1, and lineAndColumn is given an offset from 0: an error at
    // byte 1 becomes offset 0. The test for 0 keeps the unsigned subtraction from wrapping round.
    error = lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": not JSON: " + what;
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "expected an object of settings, found " + std::string(doc.type_name());
    return std::nullopt;
  }
  DesktopSettings s;
  Fields top(doc, "");
  // A text without "format" counts as the current one. The wide range lets a later number such as
  // 2 through to the clearer message below, before its other fields can be called unknown.
  int format = kFormat;
  if (!top.whole("format", 1, 1000000, format, error)) return std::nullopt;
  if (format != kFormat) {
    error = "\"format\": " + std::to_string(format) + " is not a format this version reads (it reads " +
            std::to_string(kFormat) + ")";
    return std::nullopt;
  }
  if (const json* window = top.find("window")) {
    if (!window->is_object()) {
      error = "\"window\": expected an object with width, height and fullscreen, found " + window->dump();
      return std::nullopt;
    }
    // A reader of its own, so that the window's names are checked apart from the top-level ones.
    Fields w(*window, "window");
    if (!w.whole("width", DesktopSettings::kMinWidth, DesktopSettings::kMaxSide, s.windowWidth, error) ||
        !w.whole("height", DesktopSettings::kMinHeight, DesktopSettings::kMaxSide, s.windowHeight, error) ||
        !w.flag("fullscreen", s.fullscreen, error) || !w.noOthers(error))
      return std::nullopt;
  }
  if (!top.flag("vsync", s.vsync, error) ||
      !top.whole("frameRateCap", DesktopSettings::kMinFrameRate, DesktopSettings::kMaxFrameRate, s.frameRateCap, error))
    return std::nullopt;
  if (const json* lang = top.find("language")) {
    // The string test comes first, and "" is valid: it means the system's language.
    if (!lang->is_string() || (*lang != "" && *lang != "ru" && *lang != "en")) {
      error = "\"language\": expected \"ru\", \"en\" or \"\" (the system's), found " + lang->dump();
      return std::nullopt;
    }
    s.language = lang->get<std::string>();
  }
  // Asking through top.find marks "keys" as known; readKeys then checks the names inside it.
  if (const json* keys = top.find("keys"); keys && !readKeys(*keys, s.keys, error)) return std::nullopt;
  if (const json* pad = top.find("pad"); pad && !readPad(*pad, s.pad, error)) return std::nullopt;
  // Must stay after the last reader: a new setting read below this line would be refused as
  // unknown.
  if (!top.noOthers(error)) return std::nullopt;
  return s;
}

std::string defaultConfigDir(const std::string& name, const char* xdgConfigHome, const char* home) {
  namespace fs = std::filesystem;
  // The XDG rules say that a relative path here is to be ignored, so it falls through to the home
  // folder. With name "g" and home "/home/p" the result is "/home/p/.config/g".
  if (xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute())
    return (fs::path(xdgConfigHome) / name).string();
  if (home && *home) return (fs::path(home) / ".config" / name).string();
  // Empty means that neither variable gave a usable folder.
  return "";
}

std::string settingsFileIn(const std::string& configDir) {
  // An empty folder gives the bare "settings.json", which is relative to the current folder.
  return (std::filesystem::path(configDir) / "settings.json").string();
}

LoadedSettings loadSettings(const std::string& file) {
  LoadedSettings out;
  std::string text, error;
  switch (readFile(file, text, error)) {
    case ReadOutcome::Missing:
      // No file is the normal state of a first start: defaults, and nothing to report.
      return out;
    case ReadOutcome::Failed:
      out.problems.push_back("the settings cannot be read (" + error + "); the defaults are used and the file is left as it is");
      // The file may be perfectly good but unreadable just now, so saving must not replace it.
      out.mayWrite = false;
      return out;
    case ReadOutcome::Read:
      break;
  }
  if (std::optional<DesktopSettings> s = parseSettings(text, error)) {
    out.settings = *s;
    return out;
  }
  // `why` is separate so that the reason for the damage in `error` survives a failed move.
  std::string movedTo, why;
  // Once the damaged file has its new name, a later save cannot overwrite it, so `mayWrite` is
  // left alone.
  if (setFileAside(file, movedTo, why))
    out.problems.push_back("the settings file " + file + " is damaged: " + error + "; it was set aside as " + movedTo +
                           " and the defaults are used");
  else {
    out.problems.push_back("the settings file " + file + " is damaged: " + error + "; the defaults are used, but it " +
                           "could not be set aside (" + why + "), so it will not be overwritten");
    out.mayWrite = false;
  }
  return out;
}

bool saveSettings(const std::string& file, const DesktopSettings& settings, std::string& error) {
  // `mayWrite` is not known here, so callers have to respect what loadSettings returned before
  // they save.
  return writeFileAtomically(file, settingsText(settings), error);
}

}  // namespace qp::app
