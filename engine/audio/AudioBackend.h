#pragma once
// Where audio sources send their sound. The front end installs a backend that really plays;
// without one a silent backend keeps time, so that "is it playing" is answered the same way in
// tests and in headless runs.
#include <map>
#include <string>

namespace qp {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a clip (a file relative to the content folder) and returns a voice id (0: failed).
  virtual int play(const std::string& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual bool isPlaying(int voice) const = 0;
  virtual void setVolume(int voice, float volume) = 0;
  virtual void setPitch(int voice, float pitch) = 0;
};

// A backend that plays nothing: a voice plays for the clip's length (as told by
// setClipLength, else one second) of real time, or until stopped when it loops.
class SilentAudioBackend : public AudioBackend {
 public:
  int play(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void setVolume(int voice, float volume) override;
  void setPitch(int, float) override {}

  void setClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
  // Real time passes (the world's unscaled clock).
  void setNow(double seconds) { now_ = seconds; }
  float volumeOf(int voice) const;
  const std::string& clipOf(int voice) const;
  int playCount() const { return plays_; }

 private:
  struct Voice {
    std::string clip;
    double end;
    bool loop;
    float volume;
  };
  std::map<int, Voice> voices_;
  std::map<std::string, double> lengths_;
  double now_ = 0;
  int next_ = 1;
  int plays_ = 0;
};

// The backend in use (the front end's, or the silent one).
AudioBackend& audioBackend();
void setAudioBackend(AudioBackend* backend);  // null: the silent one
SilentAudioBackend& silentAudioBackend();

}  // namespace qp
