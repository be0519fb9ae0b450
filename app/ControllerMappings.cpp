/*
 * Hands a mapping file to SDL line by line, collecting complaints instead of stopping at the
 * first.
 */
#include "app/ControllerMappings.h"

#include <SDL.h>

#include <sstream>

#include "app/AtomicFile.h"

namespace qp::app {

MappingsRead addControllerMappings(const std::string& file, bool mustExist) {
  MappingsRead out;
  std::string text, error;
  const ReadOutcome read = readFile(file, text, error);
  if (read != ReadOutcome::Read) {
    // A missing file is silent unless it is required; an unreadable one is reported either way.
    if (read == ReadOutcome::Failed || mustExist) out.problems.push_back(file + ": " + error);
    return out;
  }
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Files with Windows line ends leave a carriage return after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // SDL returns 1 for a new mapping and 0 for an updated one, so both count as added.
    if (SDL_GameControllerAddMapping(line.c_str() + first) < 0)
      out.problems.push_back(file + ":" + std::to_string(number) + ": not a controller mapping: " + SDL_GetError());
    else
      ++out.added;
  }
  return out;
}

}  // namespace qp::app
