/*
 * Parses and names renderer kinds, probes for device nodes and settles which kind to use. The
 * probe's answer reaches chooseRenderer as an argument, so the choice itself reads neither files
 * nor the environment.
 */
#include "app/RendererChoice.h"

#include <system_error>

namespace qp::app {

std::optional<RendererKind> parseRendererKind(const std::string& text) {
  if (text == "auto") return RendererKind::Auto;
  if (text == "gpu") return RendererKind::Gpu;
  if (text == "software") return RendererKind::Software;
  return std::nullopt;
}

const char* rendererKindName(RendererKind kind) {
  switch (kind) {
    case RendererKind::Gpu: return "gpu";
    case RendererKind::Software: return "software";
    case RendererKind::Auto: break;
  }
  return "auto";
}

bool hasGraphicsDevice(const std::filesystem::path& dev) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(dev / "nvidia0", ec)) return true;
  // A missing dri folder sets ec instead of throwing, and the loop ends before its first pass.
  for (fs::directory_iterator it(dev / "dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // rfind from position 0 tests the prefix only, so "card0" matches.
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return false;
}

RendererKind chooseRenderer(RendererKind asked, bool graphicsDevice, const char* alwaysSoftwareGl) {
  if (asked != RendererKind::Auto) return asked;
  const std::string forced = alwaysSoftwareGl ? alwaysSoftwareGl : "";
  // Unset, empty, "0" and "false" leave the device in charge; "1" forces Software.
  const bool glInSoftware = !forced.empty() && forced != "0" && forced != "false";
  return graphicsDevice && !glInSoftware ? RendererKind::Gpu : RendererKind::Software;
}

}  // namespace qp::app
