#include "sound/audio_speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

namespace {

constexpr int kRate = 44100;
constexpr int kBufferSamples = 512;

// Standard error goes to /dev/null for the object's life: the audio libraries report on it
// every device they look for and do not find, which is no concern of the user's.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<AudioSpeaker> AudioSpeaker::Open(TimeSource now) {
  if (!now) now = SteadySeconds;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the frontend handles the signals
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = Callback;
  std::unique_ptr<AudioSpeaker> speaker;
  // The callback is given its speaker only after the device opened, so the speaker is
  // made first with a device number filled in below.
  speaker.reset(new AudioSpeaker(0, kRate, kBufferSamples, std::move(now)));
  want.userdata = speaker.get();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    speaker.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  speaker->device_ = device;
  speaker->latency_ = 2 * static_cast<std::int64_t>(have.samples);
  speaker->start_ = speaker->now_();
  SDL_PauseAudioDevice(device, 0);
  return speaker;
}

AudioSpeaker::AudioSpeaker(std::uint32_t device, int rate, int bufferSamples, TimeSource now)
    : device_(device),
      rate_(rate),
      latency_(2 * bufferSamples),
      now_(std::move(now)),
      start_(now_()),
      synth_(rate) {}

AudioSpeaker::~AudioSpeaker() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSpeaker::Sound(unsigned hertz) { Change(hertz); }

void AudioSpeaker::NoSound() { Change(0); }

std::int64_t AudioSpeaker::PositionNow() const {
  return std::llround((now_() - start_) * rate_) + latency_;
}

std::int64_t AudioSpeaker::Rendered() {
  std::lock_guard<std::mutex> lock(mutex_);
  return synth_.Rendered();
}

void AudioSpeaker::Change(unsigned hertz) {
  if (hertz == last_) return;
  last_ = hertz;
  const std::int64_t position = PositionNow();
  std::lock_guard<std::mutex> lock(mutex_);
  synth_.Change(position, hertz);
}

void AudioSpeaker::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto& speaker = *static_cast<AudioSpeaker*>(self);
  std::lock_guard<std::mutex> lock(speaker.mutex_);
  speaker.synth_.Render(reinterpret_cast<std::int16_t*>(stream),
                        bytes / static_cast<int>(sizeof(std::int16_t)));
}
