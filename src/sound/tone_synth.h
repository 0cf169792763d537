// The speaker's sound as samples: a square wave whose frequency changes at given sample
// positions (0 Hz is silence). A tone fades in and out over a short ramp, so starting and
// stopping make no click; a change from one frequency to another keeps the wave's phase.
#pragma once

#include <cstdint>
#include <deque>

class ToneSynth {
 public:
  static constexpr double kAmplitude = 0.25;     // of the full 16-bit range
  static constexpr double kRampSeconds = 0.002;  // fade in and fade out

  explicit ToneSynth(int sampleRate);

  // From sample `position` on (counted from the first rendered sample), the tone is
  // `hertz`; changes must come in order of position.
  void Change(std::int64_t position, unsigned hertz);
  // Writes the next n samples (signed 16-bit, mono).
  void Render(std::int16_t* out, int n);
  // Samples rendered so far.
  std::int64_t Rendered() const { return rendered_; }

 private:
  struct Step {
    std::int64_t position;
    unsigned hertz;
  };

  int rate_;
  double rampStep_;
  std::deque<Step> steps_;
  unsigned hertz_ = 0;   // the frequency sounding now
  unsigned wanted_ = 0;  // the frequency asked for, 0 to fade out
  double phase_ = 0;     // within one period, 0 to 1
  double level_ = 0;     // the fade, 0 to 1
  std::int64_t rendered_ = 0;
};
