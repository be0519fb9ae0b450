#pragma once
// The system's preferred locales as the game is told them: "uk_UA", "ru", "en_GB", most wanted
// first, from SDL (on Linux: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG).
#include <SDL_locale.h>

#include <string>
#include <vector>

namespace qp::app {

// SDL's list (ended by an entry without a language) as locale names.
std::vector<std::string> localeNames(const SDL_Locale* locales);
std::vector<std::string> systemPreferredLocales();

}  // namespace qp::app
