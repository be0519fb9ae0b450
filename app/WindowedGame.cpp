#include "app/WindowedGame.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/ControllerMappings.h"
#include "app/DesktopSettings.h"
#include "app/FrameLimiter.h"
#include "app/HeapTrim.h"
#include "app/InputMapper.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/SdlAudioBackend.h"
#include "app/SdlLibraries.h"
#include "app/SdlWindow.h"
#include "app/SettingsOverlay.h"
#include "app/StartupClock.h"
#include "app/SystemLocales.h"
#include "app/VideoDrawer.h"
#include "app/TextCache.h"
#include "engine/appsupport/Application.h"
#include "engine/appsupport/ProgramName.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/SceneManager.h"
#include "engine/startup/Commands.h"
#include "game/GameName.h"
#include "game/ui/LocalizationSystem.h"

namespace qp::app {

namespace {

// Keeps the engine's view of the window in step: the screen size the interface lays out in,
// the cursor, and the vsync the settings ask for. Changes only what changed.
class WindowSync {
 public:
  explicit WindowSync(SdlWindow& window) : window_(window) {}

  ScreenMapping screen() {
    const ScreenMapping m{window_.windowSize(), window_.outputSize()};
    Application::global().setScreenSize(m.output.w, m.output.h);
    return m;
  }

  void settings(bool vsync) {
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
    if (!vsyncSet_ || vsync != vsyncAsked_) {
      vsyncSet_ = true;
      vsyncAsked_ = vsync;
      if (!window_.setVsync(vsync) && vsync)
        std::cerr << programName() << ": the renderer cannot wait for the display; frames are paced to "
                  << FrameLimiter::kDefaultRate << " a second instead\n";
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

// QP_REPORT_STARTUP=1 measures the start-up: each step's time from the process start, ending
// with the first frame on screen.
bool reportingStartup() {
  const char* v = std::getenv("QP_REPORT_STARTUP");
  return v && *v == '1';
}
void startupStep(const char* what) {
  if (reportingStartup())
    std::cerr << programName() << ": start-up: " << what << " at " << secondsSinceProcessStart() * 1000.0 << " ms\n";
}

void report(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::cerr << programName() << ": " << p << '\n';
}

// Mappings for pads SDL does not know: the settings folder's file, then the one the player names.
void loadControllerMappings(const std::string& configDir) {
  report(addControllerMappings((std::filesystem::path(configDir) / "gamecontrollerdb.txt").string(), false).problems);
  if (const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); file && *file)
    report(addControllerMappings(file, true).problems);
}

// The language: --lang, else the one chosen in the settings, else the system's first preferred.
void chooseLanguage(GameStart& start, const DesktopSettings& settings) {
  Application& app = Application::global();
  app.setPreferredLocales(systemPreferredLocales());  // also the device language
  if (start.language.empty()) start.language = settings.language;
}

// The real time every frame is given: a whole number of the intervals the frames are paced to
// (the display's refresh when it paces them, else the rate of the cap), as many as the frame
// really took. A machine that keeps up gives every frame one interval, so a recorded run notes
// the frame time only when a frame is missed, and its replay gets the very same times.
double pacedFrameTime(int rate, bool displayPaces, SDL_Window* window, double measured) {
  // A display that paces without saying its refresh is taken for a 60 Hz one.
  SDL_DisplayMode mode;
  const int refresh = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                         : FrameLimiter::kDefaultRate;
  if (displayPaces) rate = rate > 0 ? std::min(rate, refresh) : refresh;
  return FrameLimiter::wholeIntervals(rate > 0 ? rate : FrameLimiter::kDefaultRate, measured);
}

// The screen a recording was made on ("recorded": {"screen": [w, h]}).
std::optional<std::pair<int, int>> recordedScreen(const Scenario& scenario) {
  const Json& screen = scenario.recorded.is_object() ? scenario.recorded.value("screen", Json()) : Json();
  if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer())
    return std::nullopt;
  return std::make_pair(std::clamp(screen[0].get<int>(), DesktopSettings::kMinWidth, DesktopSettings::kMaxSide),
                        std::clamp(screen[1].get<int>(), DesktopSettings::kMinHeight, DesktopSettings::kMaxSide));
}

// A language chosen in the settings screen shows at once, not only at the next start: the
// chosen one, or for "the system's" (empty) the system's first preferred.
void showLanguage(const std::string& chosen) {
  Application& app = Application::global();
  std::vector<std::string> locales = systemPreferredLocales();
  if (locales.empty()) app.setDeviceLanguage(Application::languageFromEnvironment());
  app.setPreferredLocales(std::move(locales));
  if (!chosen.empty()) app.setDeviceLanguage(chosen);
  if (game::LocalizationSystem* l = game::LocalizationSystem::instance.live()) l->Show(app.deviceLanguage());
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
  // A file to replay is read first: a broken one, or one of another version, opens no window.
  const bool replaying = !request.replayFile.empty();
  ScenarioLoad replay;
  if (replaying) {
    replay = readScenarioFile(request.replayFile, builtinStepKinds());
    for (const auto& e : replay.errors) std::cerr << e << '\n';
    if (!replay.ok()) return kExitFailed;
    if (std::string refused = refusedRecording(replay.scenario, request.gameVersion); !refused.empty()) {
      std::cerr << refused << '\n';
      return kExitFailed;
    }
  }
  const std::string settingsFile = settingsFileIn(request.configDir);
  LoadedSettings loaded = loadSettings(settingsFile);
  report(loaded.problems);
  DesktopSettings settings = loaded.settings;
  if (request.fullscreen) settings.fullscreen = *request.fullscreen;
  if (request.geometry) std::tie(settings.windowWidth, settings.windowHeight) = *request.geometry;
  // A recording's pointer went to points of its own screen: the window takes that size.
  const auto replayScreen = replaying ? recordedScreen(replay.scenario) : std::nullopt;
  if (replayScreen && !request.geometry) std::tie(settings.windowWidth, settings.windowHeight) = *replayScreen;

  SdlWindow::Failure failure;
  std::string error;
  // The renderer is made later, while the game starts (see below).
  std::unique_ptr<SdlWindow> window = SdlWindow::open(
      game::kGameTitle, {settings.windowWidth, settings.windowHeight, settings.fullscreen}, failure, error, false);
  if (!window) {
    std::cerr << programName() << ": " << (failure == SdlWindow::Failure::NoDisplay ? "no display to open the game window on: " : "")
              << error << '\n';
    return failure == SdlWindow::Failure::NoDisplay ? kExitNoDisplay : kExitFailed;
  }
  startupStep("window open (without its renderer yet)");
  GameStart start = request.start;
  chooseLanguage(start, settings);
  // The sound system starts here, on the main thread, as SDL asks; the sound device is opened
  // by the worker below (an SDL call any thread may make).
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  Application::global().setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  std::unique_ptr<SdlAudioBackend> audio;
  // The sound backend is installed before the first scene (its sources may play on waking) and
  // removed only after the game has ended (its last sources stop on the way out).
  struct Uninstall {
    ~Uninstall() {
      setAudioBackend(nullptr);
      Application::global().setUrlOpener(nullptr);
    }
  } uninstall;

  // Making the renderer takes a tenth of a second or more (a graphics context); meanwhile a
  // worker opens the picture, font and sound libraries (SdlLibraries.h), starts the game, runs
  // its first frame and rasterises the pictures that frame shows. The world is handed over when
  // the worker ends and is the main thread's alone from then on.
  WindowSync sync(*window);
  ScreenMapping screen = sync.screen();  // the first scene lays out for the real window
  GameSession session;
  Renderer renderer(nullptr, start.contentDir);
  std::ostringstream startErrors;
  bool gameStarted = false;
  std::thread starting([&] {
    try {
      if (std::string problem = openPictureAndFontLibraries(); !problem.empty()) {
        startErrors << programName() << ": " << problem << '\n';
        return;
      }
      if (std::string missing = TextCache::checkFonts(); !missing.empty()) {
        startErrors << programName() << ": " << missing << '\n';
        return;
      }
      std::string why;
      audio = SdlAudioBackend::open(start.contentDir, why);
      if (!audio) startErrors << programName() << ": " << why << "; the game plays without sound\n";
      setAudioBackend(audio.get());
      startupStep("libraries and sound (on the worker)");
      if (replaying) {
        // The replay's own steps load its scenes, on a store of its own.
        GameStart replayStart = start;
        replayStart.firstStart = replay.scenario.firstStart;
        gameStarted = session.startForScenario(replayStart, startErrors);
        return;
      }
      gameStarted = session.start(start, startErrors);
      if (!gameStarted) return;
      startupStep("game started (on the worker)");
      session.frame(fixedFrameTime(Application::global().targetFrameRate()));
      startupStep("first frame run (on the worker)");
      renderer.prefetch(session.world(), screen.output);
      startupStep("first frame's pictures rasterised (on the worker)");
    } catch (const std::exception& ex) {
      gameStarted = false;
      startErrors << programName() << ": the game threw an exception while starting: " << ex.what() << '\n';
    }
  });
  const bool rendererMade = window->createRenderer(request.renderer, error);
  startupStep(("renderer made (" + window->rendererName() + ")").c_str());
  starting.join();
  std::cerr << startErrors.str();
  if (!rendererMade) {
    std::cerr << programName() << ": " << error << '\n';
    return kExitFailed;
  }
  if (!gameStarted) return kExitFailed;
  if (!window->setIcon((std::filesystem::path(start.contentDir) / "art/icon/quietpaws.svg").string(), error))
    std::cerr << programName() << ": the window has no icon: " << error << '\n';
  loadControllerMappings(request.configDir);
  startupStep("renderer made and game started; icon and mappings");
  renderer.attach(window->renderer());
  World& world = session.world();
  InputMapper input(world, settings.keys);
  input.setPadBindings(settings.pad);
  input.setScreen(screen = sync.screen());
  SettingsOverlay overlay(window->renderer(), Application::global().deviceLanguage() == "ru");
  VideoDrawer videos(window->renderer());
  FrameLimiter limiter;
  HeapTrim heap;
  // Loads are waited for, so that the frame a level appears in does not depend on the parsing
  // thread: a recorded run meets its level in the same frame when it is replayed.
  SceneManager::of(world).setWaitForLoads(true);

  // The settings as the player left them: the window's shape from the window itself.
  auto keep = [&] {
    const PixelSize size = window->windowedSize();
    settings.windowWidth = std::clamp(size.w, DesktopSettings::kMinWidth, DesktopSettings::kMaxSide);
    settings.windowHeight = std::clamp(size.h, DesktopSettings::kMinHeight, DesktopSettings::kMaxSide);
    settings.fullscreen = window->fullscreen();
    if (settings == loaded.settings || !loaded.mayWrite) return;
    if (saveSettings(settingsFile, settings, error)) loaded.settings = settings;
    else std::cerr << programName() << ": the settings were not saved: " << error << '\n';
  };
  auto openOrCloseSettings = [&] {
    if (overlay.isOpen()) {
      overlay.close();
      keep();
      return;
    }
    settings.fullscreen = window->fullscreen();
    overlay.open(settings);
    // The game lets go of what was held, and a level in play pauses as when the window loses focus.
    input.releaseAll();
    Application::global().focusChanged(false);
  };
  // A change made in the settings screen, applied at once.
  auto applyEdited = [&] {
    const DesktopSettings& edited = overlay.settings();
    if (edited.fullscreen != window->fullscreen()) window->toggleFullscreen();
    if (!(edited.keys == settings.keys)) input.setBindings(edited.keys);
    if (!(edited.pad == settings.pad)) input.setPadBindings(edited.pad);
    settings.vsync = edited.vsync;
    settings.frameRateCap = edited.frameRateCap;
    if (edited.language != settings.language) showLanguage(edited.language);
    settings.language = edited.language;
    settings.keys = edited.keys;
    settings.pad = edited.pad;
  };

  // QP_REPORT_PICTURES=1: how often pictures were rasterised, and what the caches hold at the
  // end (of a game, a replay or a run for a screenshot).
  auto reportPictures = [&] {
    if (const char* v = std::getenv("QP_REPORT_PICTURES"); v && *v == '1')
      std::cerr << programName() << ": pictures: " << renderer.textures().rasterisations() << " rasterisations in "
                << world.time().frameCount << " frames, " << renderer.textures().rasterCount() << " rasters of "
                << renderer.textures().rasterBytes() / 1024 << " KB kept; " << renderer.texts().labelCount()
                << " labels of " << renderer.texts().labelBytes() / 1024 << " KB kept\n";
  };

  Application& app = Application::global();
  const double started = steadySeconds();
  double dt = fixedFrameTime(app.targetFrameRate());
  bool running = true, saveShot = false, firstFrameShown = false, finished = false;
  int exitCode = kExitOk;

  // The window's own keys, read whoever steers: F11 fullscreen, F12 a screenshot.
  auto windowKey = [&](const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    if (e.key.keysym.sym == SDLK_F11) {
      window->toggleFullscreen();
      if (overlay.isOpen()) overlay.noteFullscreen(window->fullscreen());
    }
    if (e.key.keysym.sym == SDLK_F12) saveShot = true;
  };

  // Draws the frame that ran, presents it and waits out its time. A run for a picture ends here
  // (`finished`), and leaves the player's settings as they were.
  auto showFrame = [&] {
    const FrameLimiter::Pacing pacing = FrameLimiter::pacing(settings.vsync, settings.frameRateCap, app.targetFrameRate());
    sync.settings(pacing.vsync);
    const bool shotDue = request.screenshotAfter && steadySeconds() - started >= *request.screenshotAfter;
    if (!window->minimized() || shotDue) {
      renderer.draw(world, screen.output);
      if (!firstFrameShown) startupStep("first frame drawn, before presenting");
      videos.draw(world, screen.output);
      overlay.draw(screen.output);
      if (saveShot) {
        saveShot = false;
        std::string path = newScreenshotPath(start.dataDir, std::time(nullptr), error);
        if (!path.empty() && saveScreenshot(window->renderer(), screen.output, path, error))
          std::cerr << programName() << ": screenshot saved to " << path << '\n';
        else
          std::cerr << programName() << ": the screenshot was not saved: " << error << '\n';
      }
      if (shotDue) {
        finished = true;
        if (!saveScreenshot(window->renderer(), screen.output, request.screenshotFile, error)) {
          std::cerr << programName() << ": --screenshot-after: " << error << '\n';
          exitCode = kExitFailed;
          return;
        }
        std::cerr << programName() << ": screenshot of " << screen.output.w << "x" << screen.output.h << " pixels saved to "
                  << request.screenshotFile << '\n';
        return;
      }
      SDL_RenderPresent(window->renderer());
      if (!firstFrameShown) {
        firstFrameShown = true;
        if (reportingStartup())
          std::cerr << programName() << ": first frame drawn " << secondsSinceProcessStart() * 1000.0
                    << " ms after the process started\n";
      }
    }
    // Where presenting does not wait for the display (no vsync to be had, a minimised window),
    // the cap paces the frames as if vsync were off.
    const bool displayPaces = window->vsync() && !window->minimized();
    const int rate = displayPaces ? pacing.rate
                                  : FrameLimiter::pacing(false, settings.frameRateCap, app.targetFrameRate()).rate;
    dt = pacedFrameTime(rate, displayPaces, window->window(), limiter.endFrame(rate, displayPaces));
  };

  if (replaying) {
    // The replay steers; the player may only watch, switch fullscreen, take pictures or close.
    // Its frames are paced to its own frame time.
    RunOptions options;
    options.contentRoot = start.contentDir;
    options.gameVersion = request.gameVersion;
    options.out = &std::cout;
    options.afterFrame = [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        windowKey(e);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen = sync.screen();
      }
      if (!running) return false;
      const bool shotDue = request.screenshotAfter && steadySeconds() - started >= *request.screenshotAfter;
      if (shotDue || saveShot) {
        showFrame();  // writes the picture
        return !finished;
      }
      sync.settings(false);
      if (!window->minimized()) {
        renderer.draw(world, screen.output);
        videos.draw(world, screen.output);
        SDL_RenderPresent(window->renderer());
      }
      limiter.endFrame(static_cast<int>(std::lround(1.0 / world.time().unscaledDeltaTime)), false);
      return true;
    };
    const RunResult result = runScenario(replay.scenario, world, options);
    reportPictures();
    if (finished) return exitCode;
    if (!running) return kExitOk;
    if (result.ok)
      std::cerr << programName() << ": " << request.replayFile << ": replayed, " << result.frames
                << " frames; the game is yours from here\n";
    else
      std::cerr << result.error << '\n';
    input.releaseAll();
  }

  // Every level run is recorded from its start, so that the win screen can keep it.
  RunRecorder& recorder = world.extension<RunRecorder>();
  recorder.setGameVersion(request.gameVersion);
  recorder.setKeepFolder((std::filesystem::path(start.dataDir) / "replays").string());
  recorder.watchPointer(input.pointers());

  while (running && !finished) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      windowKey(e);
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F1 && !overlay.capturing()) {
        openOrCloseSettings();
        continue;
      }
      if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.setScreen(screen = sync.screen());
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Held keys would stay held otherwise; the game pauses a level in play.
          input.releaseAll();
          Application::global().focusChanged(false);
        }
      }
      if (overlay.isOpen()) {
        if (overlay.handle(e, screen)) applyEdited();
        if (!overlay.isOpen()) keep();
        // Pads coming and going are still the mapper's to open and close.
        if (e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED) continue;
      }
      input.handle(e);
    }
    if (!running) break;
    input.setScreen(screen = sync.screen());

    try {
      session.frame(dt);
    } catch (const std::exception& ex) {
      std::cerr << programName() << ": the game threw an exception in frame " << world.time().frameCount << ": " << ex.what()
                << '\n';
      return kExitFailed;
    }
    if (app.quitRequested()) break;
    showFrame();
    heap.afterFrame(world);  // after the drawing, which rasterises a new scene's pictures
  }
  if (finished) {
    reportPictures();
    return exitCode;
  }
  if (!request.recordFile.empty()) {
    if (!recorder.hasRun())
      std::cerr << programName() << ": --record: no level was played, so nothing was written to " << request.recordFile << '\n';
    else if (recorder.write(request.recordFile, error))
      std::cerr << programName() << ": the run (" << recorder.framesRecorded() << " frames) was recorded in "
                << request.recordFile << '\n';
    else
      std::cerr << programName() << ": --record: " << error << '\n';
  }
  keep();
  reportPictures();
  return kExitOk;
}

}  // namespace qp::app
