/*
 * Ties each kept SDL pointer type to the call that destroys it: one stateless deleter serves all
 * the unique_ptr aliases, and overload resolution picks the call.
 */
#pragma once
// Owning handles for the SDL objects the front end keeps, so that every early return frees them.
#include <memory>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "app/SdlLibraries.h"

namespace qp::app {

// unique_ptr skips the deleter for null. Handles must go before SDL_Quit, which is why SdlWindow's
// destructor resets its renderer and window first.
struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  // Fonts and chunks are freed through the tables filled at run time.
  void operator()(TTF_Font* p) const { ttf().CloseFont(p); }
  void operator()(Mix_Chunk* p) const { mix().FreeChunk(p); }
  void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using ControllerPtr = std::unique_ptr<SDL_GameController, SdlDeleter>;

}  // namespace qp::app
