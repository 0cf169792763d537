// Helpers for the tests of the fit dialogues: a fresh program with a fit set up (data
// points, the current function, the parameter table), a clock that records every screen
// the program pauses on, a keyboard whose keys arrive only after a number of polls, and
// the sound sequences of the signals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/console.h"
#include "fit/fit_result.h"
#include "state/data_set.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace fit_dialog_test {

constexpr Byte kNormal = 7, kBright = 15, kStatus = 112, kHeading = 1, kBlinking = 0x8F;

inline std::string Padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// The whole screen each time the program pauses (a sound, a timed wait) after it changed.
struct RecordingClock : FakeClock {
  void Delay(unsigned milliseconds) override {
    if (screens.empty() || Con().Version() != version) {
      version = Con().Version();
      std::vector<std::string> rows;
      for (int r = 1; r <= 25; ++r) rows.push_back(ScreenRow(r));
      screens.push_back(rows);
    }
    FakeClock::Delay(milliseconds);
  }
  // The row texts of every recorded screen, in order.
  std::vector<std::string> RowHistory(int row) const {
    std::vector<std::string> texts;
    for (const auto& s : screens) texts.push_back(s[static_cast<std::size_t>(row - 1)]);
    return texts;
  }
  std::uint64_t version = 0;
  std::vector<std::vector<std::string>> screens;
};

// Keys typed while the program computes: KeyPressed says no for the first hiddenPolls
// polls, as if the user pressed the key only then.
struct LateKeyboard : QueueKeyboard {
  int hiddenPolls = 0;
  int polls = 0;
  bool KeyPressed() override {
    ++polls;
    if (polls <= hiddenPolls) return false;
    return QueueKeyboard::KeyPressed();
  }
};

// y = A + B x + C x^2 at x; a model without forbidden values, so every method can roam.
inline Extended Parabola(Extended x, const ParamVector& p) {
  return p[1] + p[2] * x + p[3] * x * x;
}

// The generating parabola of the test data: A = 2, B = -1, C = 0.5.
inline Extended TrueParabola(Extended x) { return 2 - x + 0.5L * x * x; }

// 20 points at x = 0, 0.5, ..., 9.5 on the true parabola with a fixed +-0.05 pattern of
// deviations, y errors 0.1, x errors 0.2.
inline void FillParabolaPoints(DataSet& data) {
  data = DataSet();
  data.FitCount = 20;
  for (int i = 1; i <= data.FitCount; ++i) {
    const Extended x = 0.5L * (i - 1);
    const Extended deviation = 0.05L * ((i * 7) % 5 - 2) / 2;
    data.FitPoints[i] = {static_cast<Single>(x), static_cast<Single>(TrueParabola(x) + deviation),
                         0.2f, 0.1f};
  }
}

// A fresh program about to fit the parabola: B fixed at its true value, A and C free
// from start values 1.5 and 0.6, chi-square in slot 4.
struct FitSetUp {
  FitSetUp() {
    State().CurrentRowCount = 4;
    State().CurrentEvaluator = Parabola;
    State().CurrentTitle = "Parabola";
    State().FunctionSelected = State().DataLoaded = true;
    FillParabolaPoints(Data());
    ResetParamTable(Params());
    ParamTable& t = Params();
    t.Value[1] = 1.5L;
    t.Value[2] = -1;
    t.Value[3] = 0.6L;
    t.Free[2] = false;
    State().Ndf = 18;
    LastFit() = FitResult();
  }
};

// The speaker's record of SoundSignal 1 (a question), 2 (an error) and 3 (the end of a fit).
inline const std::vector<unsigned> kQuestionTones = {1200, 1600, 0};
inline const std::vector<unsigned> kErrorTones = {1200, 1600, 1200, 1600, 1200, 1600, 0};
inline const std::vector<unsigned> kEndOfFitTones = {1200, 0, 1200, 0, 1200, 0,
                                                     1200, 0, 1200, 0, 1600, 0};

}  // namespace fit_dialog_test
