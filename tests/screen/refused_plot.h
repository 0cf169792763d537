// A plot with an empty world, as a person meets it: the dialogue's keys set two edges
// alike (or a scale that makes them so) and "Draw" is chosen; the plot is refused with the world's
// message, the dialogue stays and Esc leads back to the main menu, the program running on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

struct RefusedPlot {
  std::string keys, alert;  // the keys in the dialogue before "Draw", the alert they lead to
};

inline void ExpectPlotsRefused(const std::string& toDialogue, const std::string& title,
                               std::initializer_list<RefusedPlot> cases,
                               const RunSetup& setup = {}) {
  for (const RefusedPlot& c : cases) {
    const ScreenRun run = RunQuorvix(toDialogue + c.keys + "D<Snap><Dump><Esc><Dump>Qy", setup);
    ASSERT_EQ(run.exitCode, 0) << c.keys << run.stderrText;
    ASSERT_EQ(run.screens.size(), 3u) << c.keys;
    EXPECT_FALSE(run.screens[0].graphics);
    EXPECT_TRUE(run.screens[0].Shows(c.alert)) << c.keys;
    EXPECT_TRUE(run.screens[1].Shows(title)) << c.keys;
    EXPECT_TRUE(run.screens[2].Shows("MAIN MENU")) << c.keys;
  }
}

inline void ExpectEqualEdgesRefused(const std::string& toDialogue, const std::string& title) {
  ExpectPlotsRefused(
      toDialogue, title,
      {{"L5<Enter>R5<Enter>", " Xmin=Xmax !!! "}, {"B2<Enter>T2<Enter>", " Ymin=Ymax !!! "}});
}
