// The yardstick of the game's start-up and memory: an empty SDL window with the renderer the
// game makes (`empty_window gpu`: the graphics card's; `empty_window software`: drawing in
// memory, into the window's own surface as the game does), presenting frames until it is
// killed. It prints the time from its process start to its first frame on screen, as the game's
// QP_REPORT_STARTUP does. Built and run by measure.sh, which passes the game's choice.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// Field 22 of /proc/self/stat: the start in clock ticks after boot (the name in field 2 may
// hold spaces, so count from its closing parenthesis).
double msSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  for (int i = 3; i < 22; ++i) fields >> f;
  unsigned long long start = 0;
  fields >> start;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec * 1e-9 - double(start) / sysconf(_SC_CLK_TCK)) * 1000;
}
}  // namespace

int main(int argc, char** argv) {
  const bool software = argc > 1 && std::string(argv[1]) == "software";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return 3;
  SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 3;
  SDL_Renderer* r = software ? nullptr : SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 1;
  for (bool first = true;; first = false) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    SDL_SetRenderDrawColor(r, 30, 20, 40, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    if (first) std::fprintf(stderr, "empty window: first frame drawn %.1f ms after the process started\n", msSinceProcessStart());
    SDL_Delay(16);
  }
}
