// Draws an SVG picture as a square PNG of a given size, for the installed icons:
//   qp_svg_to_png IN.svg SIZE OUT.png
// It uses the same picture library as the game, so the icons look as the window's own does.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IN.svg SIZE OUT.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 1 || size > 4096) {
    std::fprintf(stderr, "%s: the size must be 1 to 4096 pixels, found \"%s\"\n", argv[0], argv[2]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
  SDL_RWclose(in);
  if (!picture) {
    std::fprintf(stderr, "%s: cannot draw %s: %s\n", argv[0], argv[1], IMG_GetError());
    return 1;
  }
  const std::string part = std::string(argv[3]) + ".part";
  const bool saved = IMG_SavePNG(picture, part.c_str()) == 0 && std::rename(part.c_str(), argv[3]) == 0;
  if (!saved) std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[3], IMG_GetError());
  SDL_FreeSurface(picture);
  return saved ? 0 : 1;
}
