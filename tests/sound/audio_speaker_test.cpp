#include "sound/audio_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "sound/tone_synth.h"
#include "support/test_files.h"

namespace {

constexpr int kRate = 44100;

struct Segment {
  std::size_t first, length;  // in samples
  double hertz;
};

// The tones of a sample stream: runs of sound separated by at least `gap` silent samples,
// each with its length and its frequency from the wave's rising zero crossings.
std::vector<Segment> Tones(const std::vector<std::int16_t>& s, int rate, std::size_t gap = 40) {
  std::vector<Segment> tones;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    const std::size_t first = i;
    std::size_t last = i, silent = 0, rises = 0, firstRise = 0, lastRise = 0;
    for (; i < s.size() && silent < gap; ++i) {
      if (s[i] == 0) {
        ++silent;
        continue;
      }
      silent = 0;
      last = i;
      if (i > first && s[i] > 0 && s[i - 1] <= 0) {
        if (rises++ == 0) firstRise = i;
        lastRise = i;
      }
    }
    const double hertz =
        rises > 1 ? (rises - 1) * static_cast<double>(rate) / (lastRise - firstRise) : 0;
    tones.push_back({first, last - first + 1, hertz});
  }
  return tones;
}

std::vector<std::int16_t> Render(ToneSynth& synth, int n) {
  std::vector<std::int16_t> samples(n);
  synth.Render(samples.data(), n);
  return samples;
}

TEST(ToneSynth, PlaysEachToneAtItsFrequencyForItsLength) {
  ToneSynth synth(kRate);
  synth.Change(441, 1200);
  synth.Change(441 + 4410, 1600);
  synth.Change(441 + 8820, 0);
  const auto tones = Tones(Render(synth, 20000), kRate, 1000);
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].first, 441u);
  // The fade-out adds the ramp's length.
  EXPECT_NEAR(tones[0].length, 8820 + ToneSynth::kRampSeconds * kRate, 2);
  EXPECT_NEAR(tones[0].hertz, 1400, 200);  // half the time each
  EXPECT_EQ(synth.Rendered(), 20000);
}

TEST(ToneSynth, StartsAndStopsWithoutAJump) {
  ToneSynth synth(kRate);
  synth.Change(0, 1200);
  synth.Change(2205, 0);
  const auto samples = Render(synth, 4410);
  const int full = static_cast<int>(ToneSynth::kAmplitude * 32767);
  // A full-level sample only after the fade-in, and the wave's own edges apart, no
  // neighbouring samples differ by more than a fade step at the start and end.
  const int rampSamples = static_cast<int>(ToneSynth::kRampSeconds * kRate);
  for (int i = 1; i < rampSamples; ++i) {
    EXPECT_LE(std::abs(samples[i]), full * (i + 1) / rampSamples + 1) << i;
  }
  for (int i = 2205; i < 2205 + rampSamples; ++i) {
    EXPECT_LE(std::abs(samples[i]), full * (2205 + rampSamples - i) / rampSamples + 1) << i;
  }
  EXPECT_EQ(samples[2205 + rampSamples + 1], 0);
  EXPECT_EQ(samples.back(), 0);
}

TEST(ToneSynth, ChangesFrequencyWithoutBreakingTheWave) {
  ToneSynth synth(kRate);
  synth.Change(0, 1600);
  synth.Change(4410, 1200);
  synth.Change(8820, 0);
  const auto samples = Render(synth, 10000);
  const auto first = Tones({samples.begin(), samples.begin() + 4410}, kRate);
  const auto second = Tones({samples.begin() + 4410, samples.begin() + 8820}, kRate);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NEAR(first[0].hertz, 1600, 10);
  EXPECT_NEAR(second[0].hertz, 1200, 10);
  EXPECT_EQ(second[0].first, 0u);  // no silence between the two
}

// SDL's file-writing audio driver stands for the audio device.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }
  std::vector<std::int16_t> Samples() const {
    const std::string bytes = ReadFile(file_);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  TempFolder folder_{"quorvix-audio"};
  std::string file_ = folder_.Path() + "/samples.raw";
  EnvOverride driver_{"SDL_AUDIODRIVER", "disk"};
  EnvOverride output_{"SDL_DISKAUDIOFILE", file_};
};

struct Step {
  unsigned hertz, ms;
};

// The error signal: two tones three times, then a pause.
const Step kErrorSignal[] = {{1200, 100}, {1600, 100}, {1200, 100}, {1600, 100},
                             {1200, 100}, {1600, 100}, {0, 500}};
// The end of a fit, short tones with short pauses.
const Step kEndSignal[] = {{1200, 200}, {0, 10}, {1200, 100}, {0, 10}, {1200, 100}, {0, 10},
                           {1200, 200}, {0, 10}, {1200, 200}, {0, 10}, {1600, 400}, {0, 510}};

TEST_F(DiskAudio, WritesEachSignalsTonesWithTheirFrequencyAndLength) {
  double now = 0;  // the program's time, driven by the test
  auto speaker = AudioSpeaker::Open([&now] { return now; });
  if (!speaker) GTEST_SKIP() << "SDL's disk audio driver did not open";
  for (const auto& signal : {std::vector<Step>(std::begin(kEndSignal), std::end(kEndSignal)),
                             std::vector<Step>(std::begin(kErrorSignal), std::end(kErrorSignal))}) {
    for (const Step& step : signal) {
      step.hertz ? speaker->Sound(step.hertz) : speaker->NoSound();
      now += step.ms / 1000.0;
    }
  }
  const std::int64_t end = speaker->PositionNow();
  while (speaker->Rendered() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  speaker.reset();

  const int rate = 44100;
  const auto tones = Tones(Samples(), rate);
  // End signal: 1200 Hz 200, 100, 100, 200, 200 ms and 1600 Hz 400 ms; the error signal's
  // six tones follow each other without a pause, so they are one run of 600 ms.
  struct Expected {
    double ms, hertz;
  };
  const Expected expected[] = {{200, 1200}, {100, 1200}, {100, 1200}, {200, 1200},
                               {200, 1200}, {400, 1600}, {600, 0}};
  ASSERT_EQ(tones.size(), std::size(expected));
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const double ms = tones[i].length * 1000.0 / rate;
    EXPECT_NEAR(ms, expected[i].ms + 1000 * ToneSynth::kRampSeconds, 0.5) << "tone " << i;
    if (expected[i].hertz > 0) {
      EXPECT_NEAR(tones[i].hertz, expected[i].hertz, 5) << "tone " << i;
    }
  }
  // Within the error signal the frequency alternates every 100 ms.
  const auto samples = Samples();
  const std::size_t start = tones.back().first;
  for (int part = 0; part < 6; ++part) {
    const std::size_t from = start + part * rate / 10 + 200,
                      to = start + (part + 1) * rate / 10 - 200;
    const auto piece = Tones({samples.begin() + from, samples.begin() + to}, rate);
    ASSERT_EQ(piece.size(), 1u);
    EXPECT_NEAR(piece[0].hertz, part % 2 == 0 ? 1200 : 1600, 15) << "part " << part;
  }
}

TEST(FrontendSpeaker, RingsTheBellForAttentionOnlyWithoutAnAudioDevice) {
  int bells = 0;
  FrontendSpeaker silent(std::unique_ptr<AudioSpeaker>(), [&bells] { ++bells; });
  silent.Sound(1200);
  silent.NoSound();
  EXPECT_EQ(bells, 0);
  silent.Attention();
  EXPECT_EQ(bells, 1);
  EXPECT_FALSE(silent.Audible());
}

// The opener runs when the first tone or attention signal comes, once; silence before it
// needs no device.
TEST(FrontendSpeaker, OpensTheDeviceOnlyForTheFirstToneOrAttention) {
  struct Case {
    const char* what;
    void (*first)(FrontendSpeaker&);
    int bells;  // without a device, each attention signal rings the bell
  };
  const Case cases[] = {
      {"tone", [](FrontendSpeaker& s) { s.Sound(1200); }, 1},
      {"attention", [](FrontendSpeaker& s) { s.Attention(); }, 2},
  };
  for (const Case& c : cases) {
    int opened = 0, bells = 0;
    FrontendSpeaker speaker(FrontendSpeaker::Opener([&opened] {
                              ++opened;
                              return std::unique_ptr<AudioSpeaker>();
                            }),
                            [&bells] { ++bells; });
    speaker.NoSound();
    EXPECT_FALSE(speaker.Opened()) << c.what;
    c.first(speaker);
    EXPECT_TRUE(speaker.Opened()) << c.what;
    speaker.Sound(1600);
    speaker.Attention();
    speaker.NoSound();
    EXPECT_EQ(opened, 1) << c.what;
    EXPECT_EQ(bells, c.bells) << c.what;
  }
}

}  // namespace
