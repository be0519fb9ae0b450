#pragma once
// The splash video's decoder: Theora in Ogg, with Debian's libtheora and libogg. The front end
// installs it for every command (setVideoOpener), so the window draws the clip and a headless
// run decodes it without drawing.
#include <memory>
#include <string>

#include "engine/render/VideoPlayer.h"

namespace qp::app {

// Null and a reason when the file is not a Theora stream this decoder can read.
std::unique_ptr<VideoClip> openTheoraClip(const std::string& path, std::string* error);

}  // namespace qp::app
