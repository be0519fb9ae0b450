/*
 * Reads the renderer's pixels into a surface, writes them as a PNG, and finds unused names for
 * such files. newScreenshotPath makes the folder but not the file, so two calls with the same time
 * and no save between them give the same name. Both functions set `error` only when they fail.
 */
#include "app/Screenshot.h"

#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "app/SdlHandles.h"
#include "app/SdlLibraries.h"
#include "game/GameName.h"

namespace qp::app {

namespace fs = std::filesystem;

bool saveScreenshot(SDL_Renderer* renderer, PixelSize output, const std::string& file, std::string& error) {
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, output.w, output.h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!shot) {
    error = std::string("no memory for the picture: ") + SDL_GetError();
    return false;
  }
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
    error = std::string("the window's pixels cannot be read: ") + SDL_GetError();
    return false;
  }
  // Written beside the target and renamed over it, so a failed write leaves no torn picture.
  const std::string part = file + ".part";
  if (img().SavePNG(shot.get(), part.c_str()) != 0) {
    error = "cannot write " + part + ": " + IMG_GetError();
    std::error_code ec;
    fs::remove(part, ec);
    return false;
  }
  std::error_code ec;
  fs::rename(part, file, ec);
  if (ec) {
    // The message is built before the removal, which overwrites ec.
    error = "cannot rename " + part + " to " + file + ": " + ec.message();
    fs::remove(part, ec);
    return false;
  }
  return true;
}

std::string newScreenshotPath(const std::string& dataDir, std::time_t now, std::string& error) {
  const fs::path folder = fs::path(dataDir) / "screenshots";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // ec decides, not the return value, which is also false when the folder already exists.
  if (ec) {
    error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return "";
  }
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string(game::kGameName) + "-" + stamp;
  // The first try has no suffix, the second ends in "-2" and the last in "-999", which bounds the
  // search within one second's stamp.
  for (int n = 1; n < 1000; ++n) {
    const fs::path candidate = folder / (base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
    if (!fs::exists(candidate, ec)) return candidate.string();
  }
  error = "too many screenshots named " + base + " in " + folder.string();
  return "";
}

}  // namespace qp::app
