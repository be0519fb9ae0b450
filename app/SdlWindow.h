#pragma once
// The game's window and its renderer, and SDL itself for as long as the window lives (the
// picture and font libraries are opened once for the process, SdlLibraries.h).
#include <memory>
#include <string>

#include "app/RendererChoice.h"
#include "app/SdlHandles.h"

namespace qp::app {

// The exit code of the windowed game when there is no display to open the window on, so that
// a script can fall back to a headless run.
constexpr int kExitNoDisplay = 3;

// Why there is certainly no display, or empty when there may be one. An explicit
// SDL_VIDEODRIVER (the tests' "dummy", "offscreen") needs no display server.
std::string whyNoDisplay(const char* display, const char* waylandDisplay, const char* videoDriver);

struct PixelSize {
  int w = 0, h = 0;
};

// How the window opens: its size in points while windowed, and whether it covers the screen.
struct WindowShape {
  int width = 1280, height = 720;
  bool fullscreen = false;
};

class SdlWindow {
 public:
  enum class Failure { None, NoDisplay, Other };

  // Null on failure, with what went wrong.
  static std::unique_ptr<SdlWindow> open(const std::string& title, Failure& failure, std::string& error);
  // Without `withRenderer` the window comes without its renderer: createRenderer() makes it,
  // so that the game can start meanwhile (making a renderer takes a tenth of a second or more).
  static std::unique_ptr<SdlWindow> open(const std::string& title, const WindowShape& shape, Failure& failure,
                                         std::string& error, bool withRenderer = true);
  bool createRenderer(RendererKind asked, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  // SDL's name of the renderer made ("opengl", "software", ...), "none" before.
  std::string rendererName() const;

  // The size in window coordinates (what mouse events use) and in pixels drawn (what the
  // game lays out in; larger on a high-density screen).
  PixelSize windowSize() const;
  PixelSize outputSize() const;
  bool minimized() const;

  void toggleFullscreen();
  bool fullscreen() const;
  // The size in points the window has, or last had, while windowed: what to open with next time.
  PixelSize windowedSize() const;
  // The picture in the title bar and the task switcher; false with `error` when the SVG
  // cannot be drawn.
  bool setIcon(const std::string& svgFile, std::string& error);
  // Waits for the display's refresh when presenting; false when the renderer cannot.
  bool setVsync(bool on);
  bool vsync() const { return vsync_; }

 private:
  SdlWindow() = default;
  bool sdlStarted_ = false;
  WindowPtr window_;
  RendererPtr renderer_;
  bool vsync_ = false;
  mutable PixelSize windowed_;
};

}  // namespace qp::app
