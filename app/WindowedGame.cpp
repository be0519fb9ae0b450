#include "app/WindowedGame.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <iostream>

#include "app/FrameLimiter.h"
#include "app/InputMapper.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/SdlAudioBackend.h"
#include "app/SdlWindow.h"
#include "app/StartupClock.h"
#include "app/VideoDrawer.h"
#include "app/TextCache.h"
#include "engine/appsupport/Application.h"
#include "engine/appsupport/ProgramName.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/startup/Commands.h"
#include "game/GameName.h"

namespace qp::app {

namespace {

// Keeps the engine's view of the window in step: the screen size the interface lays out in,
// the cursor, and the vsync the frame rate asks for. Changes only what changed.
class WindowSync {
 public:
  explicit WindowSync(SdlWindow& window) : window_(window) {}

  ScreenMapping screen() {
    const ScreenMapping m{window_.windowSize(), window_.outputSize()};
    Application::global().setScreenSize(m.output.w, m.output.h);
    return m;
  }

  void settings() {
    const Application& app = Application::global();
    if (app.cursorVisible() != cursorVisible_) {
      cursorVisible_ = app.cursorVisible();
      SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
    }
    if (app.cursorLocked() != cursorLocked_) {
      cursorLocked_ = app.cursorLocked();
      // Locked: the pointer stays inside the window.
      SDL_SetWindowGrab(window_.window(), cursorLocked_ ? SDL_TRUE : SDL_FALSE);
    }
    const bool vsync = FrameLimiter::wantsVsync(app.targetFrameRate());
    if (!vsyncSet_ || vsync != vsyncAsked_) {
      vsyncSet_ = true;
      vsyncAsked_ = vsync;
      window_.setVsync(vsync);
    }
  }

 private:
  SdlWindow& window_;
  bool cursorVisible_ = true, cursorLocked_ = false;
  bool vsyncSet_ = false, vsyncAsked_ = false;
};

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int runWindowedGame(const WindowedRequest& request) {
  if (std::string why = whyNoDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                     std::getenv("SDL_VIDEODRIVER"));
      !why.empty()) {
    std::cerr << programName() << ": no display to open the game window on: " << why
              << ". Use `" << programName() << " --headless --frames N` or `" << programName()
              << " run-scenario FILE` to run without one.\n";
    return kExitNoDisplay;
  }
  SdlWindow::Failure failure;
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::open(game::kGameTitle, failure, error);
  if (!window) {
    std::cerr << programName() << ": " << (failure == SdlWindow::Failure::NoDisplay ? "no display to open the game window on: " : "")
              << error << '\n';
    return failure == SdlWindow::Failure::NoDisplay ? kExitNoDisplay : kExitFailed;
  }
  if (std::string missing = TextCache::checkFonts(); !missing.empty()) {
    std::cerr << programName() << ": " << missing << '\n';
    return kExitFailed;
  }

  std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::open(request.start.contentDir, error);
  if (!audio) std::cerr << programName() << ": " << error << "; the game plays without sound\n";
  // Installed before the first scene (its sources may play on waking) and removed only after
  // the game has ended (its last sources stop on the way out).
  struct Installed {
    explicit Installed(AudioBackend* backend) {
      setAudioBackend(backend);
      Application::global().setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    }
    ~Installed() {
      setAudioBackend(nullptr);
      Application::global().setUrlOpener(nullptr);
    }
  } installed(audio.get());

  WindowSync sync(*window);
  ScreenMapping screen = sync.screen();  // the first scene lays out for the real window
  GameSession session;
  if (!session.start(request.start, std::cerr)) return kExitFailed;
  World& world = session.world();
  InputMapper input(world);
  input.setScreen(screen);
  Renderer renderer(window->renderer(), request.start.contentDir);
  VideoDrawer videos(window->renderer());
  FrameLimiter limiter;

  Application& app = Application::global();
  const double started = steadySeconds();
  double dt = fixedFrameTime(app.targetFrameRate());
  bool running = true, saveShot = false, firstFrameShown = false;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_F11) window->toggleFullscreen();
        if (e.key.keysym.sym == SDLK_F12) saveShot = true;
      }
      if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.setScreen(screen = sync.screen());
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Held keys would stay held otherwise; the game pauses a level in play.
          input.releaseAll();
          Application::global().focusChanged(false);
        }
      }
      input.handle(e);
    }
    if (!running) break;
    input.setScreen(screen = sync.screen());
    sync.settings();

    try {
      session.frame(dt);
    } catch (const std::exception& ex) {
      std::cerr << programName() << ": the game threw an exception in frame " << world.time().frameCount << ": " << ex.what()
                << '\n';
      return kExitFailed;
    }
    if (app.quitRequested()) break;

    const bool shotDue = request.screenshotAfter && steadySeconds() - started >= *request.screenshotAfter;
    if (!window->minimized() || shotDue) {
      renderer.draw(world, screen.output);
      videos.draw(world, screen.output);
      if (saveShot) {
        saveShot = false;
        std::string path = newScreenshotPath(request.start.dataDir, std::time(nullptr), error);
        if (!path.empty() && saveScreenshot(window->renderer(), screen.output, path, error))
          std::cerr << programName() << ": screenshot saved to " << path << '\n';
        else
          std::cerr << programName() << ": the screenshot was not saved: " << error << '\n';
      }
      if (shotDue) {
        if (!saveScreenshot(window->renderer(), screen.output, request.screenshotFile, error)) {
          std::cerr << programName() << ": --screenshot-after: " << error << '\n';
          return kExitFailed;
        }
        std::cerr << programName() << ": screenshot of " << screen.output.w << "x" << screen.output.h << " pixels saved to "
                  << request.screenshotFile << '\n';
        return kExitOk;
      }
      SDL_RenderPresent(window->renderer());
      if (!firstFrameShown) {
        firstFrameShown = true;
        // QP_REPORT_STARTUP=1 measures the start-up: process start to the first frame on screen.
        if (const char* report = std::getenv("QP_REPORT_STARTUP"); report && *report == '1')
          std::cerr << programName() << ": first frame drawn " << secondsSinceProcessStart() * 1000.0
                    << " ms after the process started\n";
      }
    }
    dt = limiter.endFrame(app.targetFrameRate(), window->vsync() && !window->minimized());
  }
  return kExitOk;
}

}  // namespace qp::app
