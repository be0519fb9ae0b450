#pragma once
// The stored text of the progress record: a JSON object with exactly levelProgress, volumeAll
// and music, in that order, without white space, e.g. {"levelProgress":0,"volumeAll":100,"music":100}.
#include <string>
#include <string_view>

#include "game/core/SaveSystem.h"

namespace qp::game {

std::string saveDataToText(const SaveSystem::SaveData& data);

// Reads a stored text into `data`. Members are taken by name; a missing member keeps the value
// `data` already has, extra members are ignored. When the text is not such a record, `data` is
// left untouched, `why` says what is wrong and the result is false.
bool saveDataFromText(std::string_view text, SaveSystem::SaveData& data, std::string& why);

}  // namespace qp::game
