#pragma once
// A video player: plays a clip (relative to the content folder) in real time and says when it
// has ended. The decoding is the platform's: the front end installs a decoder (setVideoOpener);
// the window draws the current frame of a playing player over the screen, a headless run only
// decodes. With no decoder, a missing file or a clip that cannot be read, the player writes an
// error naming the clip and ends at once, so whatever waits for it goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace qp {

class Registry;

class VideoClip {
 public:
  virtual ~VideoClip() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double framesPerSecond() const = 0;
  // The next frame as RGBA rows (width * height * 4 bytes); false at the end of the clip.
  virtual bool nextFrame(std::vector<std::uint8_t>& rgba) = 0;
};

// Null and a reason when the file cannot be played.
using VideoOpener = std::function<std::unique_ptr<VideoClip>(const std::string& path, std::string* error)>;
void setVideoOpener(VideoOpener opener);
std::unique_ptr<VideoClip> openVideo(const std::string& path, std::string* error);

class VideoPlayer : public Component {
 public:
  std::string clip;
  std::function<void()> onEnded;  // runs once when the clip has ended (or could not play)

  void Play();
  bool playing() const { return playing_; }
  // The frame shown now: RGBA rows of frameWidth() x frameHeight(); empty before the first.
  const std::vector<std::uint8_t>& frame() const { return frame_; }
  int frameWidth() const { return clip_ ? clip_->width() : 0; }
  int frameHeight() const { return clip_ ? clip_->height() : 0; }
  // How many frames were decoded: a new number means a new picture.
  std::uint64_t framesDecoded() const { return decoded_; }

  void onFrame() override;

 private:
  void end();
  std::unique_ptr<VideoClip> clip_;
  std::vector<std::uint8_t> frame_;
  std::uint64_t decoded_ = 0;
  double startedAt_ = 0;
  bool playing_ = false;
};

void registerVideoPlayer(Registry& registry);

}  // namespace qp
