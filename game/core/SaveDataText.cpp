#include "game/core/SaveDataText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/scene/Json.h"

namespace qp::game {

namespace {

// Whole values are written without a fraction (100, not 100.0); others in the shortest form
// that reads back as the same float.
std::string numberText(float v) {
  if (!std::isfinite(v)) v = 100;  // JSON has no NaN or infinity; fall back to the default volume
  if (v == std::trunc(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

bool readVolume(const Json& doc, const char* name, float& out, std::string& why) {
  auto it = doc.find(name);
  if (it == doc.end()) return true;  // missing: keep the current value
  if (!it->is_number()) {
    why = std::string("member \"") + name + "\" is not a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

bool readProgress(const Json& doc, int& out, std::string& why) {
  auto it = doc.find("levelProgress");
  if (it == doc.end()) return true;
  if (it->is_number_unsigned()) {
    if (it->get<unsigned long long>() <= INT32_MAX) {
      out = static_cast<int>(it->get<unsigned long long>());
      return true;
    }
  } else if (it->is_number_integer()) {
    long long v = it->get<long long>();
    if (v >= INT32_MIN && v <= INT32_MAX) {
      out = static_cast<int>(v);
      return true;
    }
  } else if (it->is_number_float()) {
    // 4.0 is the same progress as 4; 4.5 is not a level.
    double d = it->get<double>();
    if (d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX) {
      out = static_cast<int>(d);
      return true;
    }
  }
  why = "member \"levelProgress\" is not a whole number of the int range";
  return false;
}

}  // namespace

std::string saveDataToText(const SaveSystem::SaveData& data) {
  return "{\"levelProgress\":" + std::to_string(data.levelProgress) + ",\"volumeAll\":" +
         numberText(data.volumeAll) + ",\"music\":" + numberText(data.music) + "}";
}

bool saveDataFromText(std::string_view text, SaveSystem::SaveData& data, std::string& why) {
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    why = "the text is not JSON";
    return false;
  }
  if (!doc.is_object()) {
    why = "the text is not a JSON object";
    return false;
  }
  SaveSystem::SaveData read = data;
  if (!readProgress(doc, read.levelProgress, why) || !readVolume(doc, "volumeAll", read.volumeAll, why) ||
      !readVolume(doc, "music", read.music, why))
    return false;
  data = read;
  return true;
}

}  // namespace qp::game
