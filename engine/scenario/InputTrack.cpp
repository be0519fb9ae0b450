#include "engine/scenario/InputTrack.h"

#include <cmath>

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/FieldTraits.h"
#include "engine/ui/PointerEvents.h"

namespace qp {

namespace {

struct KindName {
  TrackEvent::Kind kind;
  const char* name;
};
constexpr KindName kKinds[] = {
    {TrackEvent::Kind::Axis, "axis"},          {TrackEvent::Kind::Button, "button"},
    {TrackEvent::Kind::Key, "key"},            {TrackEvent::Kind::ReleaseAll, "releaseAll"},
    {TrackEvent::Kind::PointerMove, "move"},   {TrackEvent::Kind::PointerDown, "down"},
    {TrackEvent::Kind::PointerUp, "up"},       {TrackEvent::Kind::PointerLeave, "leave"},
    {TrackEvent::Kind::Focus, "focus"},        {TrackEvent::Kind::FrameTime, "frameTime"},
    {TrackEvent::Kind::Screen, "screen"},
};

const char* nameOf(TrackEvent::Kind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

// Whole numbers are written as such, so a held axis reads [3, "axis", "Horizontal", 1].
Json number(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9) return Json(static_cast<long long>(v));
  return Json(v);
}

}  // namespace

Json trackEventsToJson(const std::vector<TrackEvent>& events) {
  Json list = Json::array();
  for (const TrackEvent& e : events) {
    Json entry = Json::array({e.frame, nameOf(e.kind)});
    switch (e.kind) {
      case TrackEvent::Kind::Axis: entry.push_back(e.name); entry.push_back(number(e.value)); break;
      case TrackEvent::Kind::Button: entry.push_back(e.name); entry.push_back(e.code); break;
      case TrackEvent::Kind::Key: entry.push_back(e.code); entry.push_back(e.value != 0 ? 1 : 0); break;
      case TrackEvent::Kind::ReleaseAll: break;
      case TrackEvent::Kind::PointerMove:
      case TrackEvent::Kind::PointerDown:
      case TrackEvent::Kind::PointerUp:
        entry.push_back(number(e.point.x));
        entry.push_back(number(e.point.y));
        entry.push_back(e.code);
        break;
      case TrackEvent::Kind::PointerLeave:
      case TrackEvent::Kind::Focus: entry.push_back(e.code); break;
      case TrackEvent::Kind::FrameTime: entry.push_back(e.value); break;
      case TrackEvent::Kind::Screen: entry.push_back(e.code); entry.push_back(number(e.value)); break;
    }
    list.push_back(std::move(entry));
  }
  return list;
}

bool trackEventsFromJson(const Json& list, std::vector<TrackEvent>& events, std::vector<std::string>& errors) {
  const std::size_t errorsBefore = errors.size();
  if (!list.is_array()) {
    errors.push_back("the track must be a list of [frame, kind, values...], found " + describeJson(list));
    return false;
  }
  std::uint32_t lastFrame = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    const std::string where = "entry " + std::to_string(i + 1) + " of the track";
    auto bad = [&](const std::string& what) { errors.push_back(where + ": " + what + ", found " + describeJson(entry)); };
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_unsigned() || !entry[1].is_string()) {
      bad("expected [frame, kind, values...]");
      continue;
    }
    TrackEvent e;
    e.frame = entry[0].get<std::uint32_t>();
    if (e.frame < lastFrame) {
      bad("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
      continue;
    }
    lastFrame = e.frame;
    const std::string kind = entry[1].get<std::string>();
    bool known = false;
    for (const auto& k : kKinds)
      if (kind == k.name) known = true, e.kind = k.kind;
    if (!known) {
      std::string names;
      for (const auto& k : kKinds) names += (names.empty() ? "" : ", ") + std::string(k.name);
      bad("no kind \"" + kind + "\" (the kinds: " + names + ")");
      continue;
    }
    // The values after the kind: `shape` says what each is ('s' text, 'i' whole number, 'n' number).
    auto shaped = [&](const char* shape, const char* meaning) {
      const std::size_t n = std::char_traits<char>::length(shape);
      bool ok = entry.size() == n + 2;
      for (std::size_t j = 0; ok && j < n; ++j) {
        const Json& v = entry[j + 2];
        ok = shape[j] == 's' ? v.is_string() : shape[j] == 'i' ? v.is_number_integer() : v.is_number();
      }
      if (!ok) bad(std::string("a \"") + kind + "\" entry is [frame, \"" + kind + "\"" + meaning + "]");
      return ok;
    };
    bool ok = true;
    switch (e.kind) {
      case TrackEvent::Kind::Axis:
        if ((ok = shaped("sn", ", axis, value"))) e.name = entry[2], e.value = entry[3].get<double>();
        break;
      case TrackEvent::Kind::Button:
        if ((ok = shaped("si", ", button, 1 or 0"))) e.name = entry[2], e.code = entry[3].get<int>() != 0;
        break;
      case TrackEvent::Kind::Key:
        if ((ok = shaped("ii", ", key code, 1 or 0"))) e.code = entry[2].get<int>(), e.value = entry[3].get<int>() != 0;
        break;
      case TrackEvent::Kind::ReleaseAll: ok = shaped("", ""); break;
      case TrackEvent::Kind::PointerMove:
      case TrackEvent::Kind::PointerDown:
      case TrackEvent::Kind::PointerUp:
        if ((ok = shaped("nni", ", x, y, pointer id")))
          e.point = {entry[2].get<float>(), entry[3].get<float>()}, e.code = entry[4].get<int>();
        break;
      case TrackEvent::Kind::PointerLeave:
        if ((ok = shaped("i", ", pointer id"))) e.code = entry[2].get<int>();
        break;
      case TrackEvent::Kind::Focus:
        if ((ok = shaped("i", ", 1 or 0"))) e.code = entry[2].get<int>() != 0;
        break;
      case TrackEvent::Kind::FrameTime:
        if ((ok = shaped("n", ", seconds"))) {
          e.value = entry[2].get<double>();
          if (!(e.value > 0 && e.value <= 0.2 + 1e-12)) ok = false, bad("a frame time is above 0 s and at most 0.2 s");
        }
        break;
      case TrackEvent::Kind::Screen:
        if ((ok = shaped("ii", ", width, height"))) {
          e.code = entry[2].get<int>(), e.value = entry[3].get<int>();
          if (e.code < 1 || e.value < 1) ok = false, bad("a screen is at least 1x1 pixels");
        }
        break;
    }
    if (ok) events.push_back(std::move(e));
  }
  return errors.size() == errorsBefore;
}

void applyTrackEvent(const TrackEvent& e, TrackTarget& target) {
  Input& input = target.world.input();
  switch (e.kind) {
    case TrackEvent::Kind::Axis: input.setAxis(e.name, static_cast<float>(e.value)); break;
    case TrackEvent::Kind::Button: input.setButton(e.name, e.code != 0); break;
    case TrackEvent::Kind::Key: input.setKey(static_cast<KeyCode>(e.code), e.value != 0); break;
    case TrackEvent::Kind::ReleaseAll: input.releaseAll(); break;
    case TrackEvent::Kind::PointerMove: target.pointer.pointerMove(e.point, e.code); break;
    case TrackEvent::Kind::PointerDown: target.pointer.pointerDown(e.point, e.code); break;
    case TrackEvent::Kind::PointerUp: target.pointer.pointerUp(e.point, e.code); break;
    case TrackEvent::Kind::PointerLeave: target.pointer.pointerLeave(e.code); break;
    case TrackEvent::Kind::Focus: Application::global().focusChanged(e.code != 0); break;
    case TrackEvent::Kind::FrameTime: *target.frameTime = e.value; break;
    case TrackEvent::Kind::Screen: Application::global().setScreenSize(e.code, static_cast<int>(e.value)); break;
  }
}

}  // namespace qp
