/*
 * Plays a clip by unscaled time and holds the process-wide decoder hook. Play opens the clip
 * through openVideo and resets the counters; each onFrame decodes the frames that are due, and end
 * clears the state and calls onEnded. With no clip open, playing_ is set all the same, so that the
 * next onFrame reaches end.
 */
#include "engine/render/VideoPlayer.h"

#include <filesystem>
#include <mutex>

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace qp {

namespace {
std::mutex openerMutex;
VideoOpener installedOpener;  // under openerMutex
}  // namespace

void setVideoOpener(VideoOpener opener) {
  std::lock_guard lock(openerMutex);
  installedOpener = std::move(opener);
}

std::unique_ptr<VideoClip> openVideo(const std::string& path, std::string* error) {
  VideoOpener opener;
  {
    // Copied under the lock but called outside it, so a slow open does not block setVideoOpener.
    std::lock_guard lock(openerMutex);
    opener = installedOpener;
  }
  if (!opener) {
    if (error) *error = "no video decoder in this build";
    return nullptr;
  }
  return opener(path, error);
}

void VideoPlayer::Play() {
  const std::filesystem::path file = std::filesystem::path(SceneManager::of(*world()).contentRoot()) / clip;
  std::string error;
  if (clip.empty()) error = "no clip is named";
  else if (!std::filesystem::exists(file)) error = "the file is missing";
  else clip_ = openVideo(file.string(), &error);
  playing_ = true;
  startedAt_ = world()->time().unscaledTime;
  decoded_ = 0;
  frame_.clear();
  if (!clip_) Log::global().error("the video " + file.string() + " cannot be played: " + error);
}

void VideoPlayer::end() {
  playing_ = false;
  clip_.reset();
  frame_.clear();
  if (onEnded) {
    // Called through a copy, since the callback may replace onEnded; the state is already reset,
    // so it may also call Play.
    auto ended = onEnded;
    ended();
  }
}

void VideoPlayer::onFrame() {
  if (!playing_) return;
  if (!clip_) {
    end();
    return;
  }
  // Real time: the frames due by now are decoded, the last of them shown.
  const double elapsed = world()->time().unscaledTime - startedAt_;
  // The 1 makes the first frame due at once: 0.1 s at 25 frames a second gives 2 + 1 = 3.
  const auto due = std::uint64_t(elapsed * clip_->framesPerSecond()) + 1;
  while (decoded_ < due) {
    if (!clip_->nextFrame(frame_)) {
      end();
      return;
    }
    ++decoded_;
  }
}

void registerVideoPlayer(Registry& registry) { registry.component<VideoPlayer>("VideoPlayer").field("clip", &VideoPlayer::clip); }

}  // namespace qp
