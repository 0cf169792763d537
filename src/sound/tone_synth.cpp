/*
 * Makes a square wave whose loudness ramps up and down instead of jumping. Changes wait in a queue
 * until rendering reaches their positions; both calls touch that queue, so callers on different
 * threads need a common lock.
 */
#include "sound/tone_synth.h"

#include <algorithm>

ToneSynth::ToneSynth(int sampleRate)
    : rate_(sampleRate), rampStep_(1.0 / std::max(1.0, kRampSeconds * sampleRate)) {}

void ToneSynth::Change(std::int64_t position, unsigned hertz) {
  steps_.push_back({position, hertz});
}

void ToneSynth::Render(std::int16_t* out, int n) {
  for (int i = 0; i < n; ++i, ++rendered_) {
    while (!steps_.empty() && steps_.front().position <= rendered_) {
      wanted_ = steps_.front().hertz;
      // A change to silence keeps the old pitch for the fade-out; it is cleared at level 0.
      if (wanted_ != 0) hertz_ = wanted_;
      steps_.pop_front();
    }
    level_ = wanted_ != 0 ? std::min(1.0, level_ + rampStep_) : std::max(0.0, level_ - rampStep_);
    if (level_ == 0) {
      hertz_ = 0;
      phase_ = 0;
    }
    const double wave = phase_ < 0.5 ? 1.0 : -1.0;
    out[i] = static_cast<std::int16_t>(wave * level_ * kAmplitude * 32767.0);
    phase_ += static_cast<double>(hertz_) / rate_;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}
