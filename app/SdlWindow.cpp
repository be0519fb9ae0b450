#include "app/SdlWindow.h"

#include <algorithm>

#include "app/SdlLibraries.h"

namespace qp::app {

namespace {
constexpr int kMinWidth = 320, kMinHeight = 180;
constexpr int kIconSize = 128;

std::string sdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "no reason given";
}
// What the environment named that did not answer.
std::string displayNotAnswering() {
  std::string named;
  if (const char* d = SDL_getenv("DISPLAY"); d && *d) named += std::string("the X display \"") + d + "\" (DISPLAY)";
  if (const char* w = SDL_getenv("WAYLAND_DISPLAY"); w && *w)
    named += (named.empty() ? "" : " and ") + std::string("the Wayland display \"") + w + "\" (WAYLAND_DISPLAY)";
  return named.empty() ? "no display server answers" : named + " cannot be opened: no display server answers there";
}

}  // namespace

std::string whyNoDisplay(const char* display, const char* waylandDisplay, const char* videoDriver) {
  auto set = [](const char* v) { return v && *v; };
  if (set(videoDriver) || set(display) || set(waylandDisplay)) return "";
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, Failure& failure, std::string& error) {
  return open(title, WindowShape{}, failure, error);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, const WindowShape& shape, Failure& failure,
                                           std::string& error, bool withRenderer) {
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  failure = Failure::Other;
  // Compositors would otherwise be asked to stop compositing while the game runs.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Pictures are drawn at their real size or a little smaller: smooth, not blocky.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer draws into the window's own surface; SDL would otherwise put that
  // surface on an OpenGL texture, making the very graphics context the software renderer avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    failure = Failure::NoDisplay;
    error = "the video system cannot start: " + sdlError();
    return nullptr;
  }
  w->sdlStarted_ = true;
  // When no display server answers, SDL falls back to drawing off screen: the game would run
  // on unseen, at full speed. Only a driver asked for by name may be one that shows nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && !(asked && *asked) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    failure = Failure::NoDisplay;
    error = displayNotAnswering();
    return nullptr;
  }
  // The desktop's own mode when fullscreen: no change of video mode, so switching is quick and safe.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (shape.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  w->windowed_ = {std::max(shape.width, kMinWidth), std::max(shape.height, kMinHeight)};
  w->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->windowed_.w,
                                    w->windowed_.h, flags));
  if (!w->window_) {
    failure = Failure::NoDisplay;
    error = "the window cannot be opened: " + sdlError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window(), kMinWidth, kMinHeight);
  if (withRenderer && !w->createRenderer(RendererKind::Auto, error)) return nullptr;
  failure = Failure::None;
  return w;
}

bool SdlWindow::createRenderer(RendererKind asked, std::string& error) {
  // The graphics card's where there is one (and it works), else drawing in memory.
  if (chooseRenderer(asked, hasGraphicsDevice(), SDL_getenv("LIBGL_ALWAYS_SOFTWARE")) == RendererKind::Gpu)
    renderer_.reset(SDL_CreateRenderer(window(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    error = "no renderer for the window: " + sdlError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
  return true;
}

SdlWindow::~SdlWindow() {
  renderer_.reset();
  window_.reset();
  if (sdlStarted_) SDL_Quit();
}

PixelSize SdlWindow::windowSize() const {
  PixelSize s;
  SDL_GetWindowSize(window(), &s.w, &s.h);
  return s;
}

PixelSize SdlWindow::outputSize() const {
  PixelSize s;
  if (renderer() && SDL_GetRendererOutputSize(renderer(), &s.w, &s.h) == 0) return s;
  SDL_GetWindowSizeInPixels(window(), &s.w, &s.h);
  return s;
}

bool SdlWindow::minimized() const {
  return (SDL_GetWindowFlags(window()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::toggleFullscreen() {
  if (!fullscreen()) windowed_ = windowSize();
  SDL_SetWindowFullscreen(window(), fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

PixelSize SdlWindow::windowedSize() const {
  const Uint32 flags = SDL_GetWindowFlags(window());
  // A maximised or minimised window's size is not the one to open with.
  if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) windowed_ = windowSize();
  return windowed_;
}

bool SdlWindow::setIcon(const std::string& svgFile, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(svgFile.c_str(), "rb");
  if (!rw) {
    error = "cannot open " + svgFile + ": " + sdlError();
    return false;
  }
  if (std::string problem = openPictureAndFontLibraries(); !problem.empty()) {
    SDL_RWclose(rw);
    error = problem;
    return false;
  }
  SurfacePtr icon(img().LoadSizedSVG_RW(rw, kIconSize, kIconSize));
  SDL_RWclose(rw);
  if (!icon) {
    error = "cannot draw " + svgFile + ": " + IMG_GetError();
    return false;
  }
  SDL_SetWindowIcon(window(), icon.get());
  return true;
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info;
  return renderer() && SDL_GetRendererInfo(renderer(), &info) == 0 && info.name ? info.name : "none";
}

bool SdlWindow::setVsync(bool on) {
  vsync_ = SDL_RenderSetVSync(renderer(), on ? 1 : 0) == 0 && on;
  return vsync_ == on;
}

}  // namespace qp::app
