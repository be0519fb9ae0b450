/*
 * Turns SDL's locale list into plain strings in the same order, leaving out entries that name no
 * language.
 */
#include "app/SystemLocales.h"

#include <SDL_stdinc.h>

namespace qp::app {

std::vector<std::string> localeNames(const SDL_Locale* locales) {
  std::vector<std::string> out;
  for (const SDL_Locale* l = locales; l && l->language; ++l) {
    std::string name = l->language;
    if (name.empty() || name == "C" || name == "POSIX") continue;  // says nothing of a language
    if (l->country && *l->country) name += std::string("_") + l->country;
    out.push_back(name);
  }
  return out;
}

std::vector<std::string> systemPreferredLocales() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  std::vector<std::string> out = localeNames(locales);
  // The caller owns SDL's list; the names were copied above, so it can go now.
  SDL_free(locales);
  return out;
}

}  // namespace qp::app
