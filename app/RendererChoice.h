#pragma once
// Which of SDL's renderers draws the game: the graphics card's where the machine has one, else
// SDL's own software renderer. Without a graphics device OpenGL is itself a software rasteriser
// (a virtual machine, Xvfb, a remote session): making its context takes a tenth of a second,
// its shader compiler some 50 MB, and it keeps a core busy while the game plays, for the very
// pictures SDL's software renderer draws alike with a seventh of the processor time.
#include <filesystem>
#include <optional>
#include <string>

namespace qp::app {

enum class RendererKind { Auto, Gpu, Software };

// "auto", "gpu" or "software" (--renderer); nothing for any other text.
std::optional<RendererKind> parseRendererKind(const std::string& text);
const char* rendererKindName(RendererKind kind);

// Whether the machine has a graphics device: a node under DEV/dri (the kernel's graphics
// drivers) or DEV/nvidia0 (the one driver that keeps its own).
bool hasGraphicsDevice(const std::filesystem::path& dev = "/dev");

// The renderer to make for `asked`: Auto becomes Gpu with a graphics device, Software without
// one or when LIBGL_ALWAYS_SOFTWARE (`alwaysSoftwareGl`, as the environment has it) makes
// OpenGL draw in software anyway.
RendererKind chooseRenderer(RendererKind asked, bool graphicsDevice, const char* alwaysSoftwareGl);

}  // namespace qp::app
