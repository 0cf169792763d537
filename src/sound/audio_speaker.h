// The speaker through SDL audio: Sound and NoSound only note the change with the time
// they were called and return at once; the audio device's callback plays each change at
// that time's place in the sample stream (a fixed latency behind), so every tone lasts as
// long as the program waited between the calls, whatever the device's buffering.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/services.h"
#include "sound/tone_synth.h"

class AudioSpeaker : public Speaker {
 public:
  using TimeSource = std::function<double()>;  // seconds, never going back

  // The speaker on the default audio device, or null when no device opens. `now` gives
  // the time of each call (a steady clock unless a test drives it).
  static std::unique_ptr<AudioSpeaker> Open(TimeSource now = {});
  ~AudioSpeaker() override;
  AudioSpeaker(const AudioSpeaker&) = delete;
  AudioSpeaker& operator=(const AudioSpeaker&) = delete;

  void Sound(unsigned hertz) override;
  void NoSound() override;

  int SampleRate() const { return rate_; }
  // The stream position at which a change made now would be played.
  std::int64_t PositionNow() const;
  // Samples the device has taken so far.
  std::int64_t Rendered();

 private:
  AudioSpeaker(std::uint32_t device, int rate, int bufferSamples, TimeSource now);
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  void Change(unsigned hertz);

  std::uint32_t device_;
  int rate_;
  std::int64_t latency_;  // samples between a call and its place in the stream
  TimeSource now_;
  double start_;
  std::mutex mutex_;
  ToneSynth synth_;
  unsigned last_ = 0;
};

// The speaker of an interactive frontend: the tones through the audio device when one
// opened; without one, the signals that ask for attention ring `bell` once (when given)
// and the rest is silent. Given an opener instead of a speaker, it opens the device when the
// first tone or attention signal comes, so a run without one never loads the audio system.
class FrontendSpeaker : public Speaker {
 public:
  using Opener = std::function<std::unique_ptr<AudioSpeaker>()>;

  FrontendSpeaker(std::unique_ptr<AudioSpeaker> audio, std::function<void()> bell)
      : audio_(std::move(audio)), bell_(std::move(bell)) {}
  FrontendSpeaker(Opener open, std::function<void()> bell)
      : open_(std::move(open)), bell_(std::move(bell)) {}

  void Sound(unsigned hertz) override {
    if (AudioSpeaker* audio = Audio()) audio->Sound(hertz);
  }
  void NoSound() override {  // silence needs no device
    if (audio_) audio_->NoSound();
  }
  void Attention() override {
    if (!Audio() && bell_) bell_();
  }
  bool Audible() { return Audio() != nullptr; }
  // The device was asked for (or given) already.
  bool Opened() const { return !open_; }

 private:
  AudioSpeaker* Audio() {
    if (open_) {
      audio_ = open_();
      open_ = nullptr;
    }
    return audio_.get();
  }

  Opener open_;
  std::unique_ptr<AudioSpeaker> audio_;
  std::function<void()> bell_;
};
