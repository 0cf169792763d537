// Bad data files as a user may pick them by mistake: the program answers with its own
// message, keeps running, and a later good file still loads.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string BinaryJunk() {
  std::string junk;
  unsigned x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    junk += static_cast<char>(x >> 16);
  }
  return junk;
}

TEST(BadDataFiles, AreRefusedWithTheProgramsMessageAndNothingBreaks) {
  const std::string kNone = " No correct data points !!! ";
  const std::string kLoaded = " Data succesfully loaded";
  const struct {
    const char* what;
    std::string contents;
    std::string message;
  } cases[] = {
      {"binary junk", BinaryJunk(), kNone},
      {"very long lines", Repeat("x", 100000) + "\r\n" + Repeat("1 2 3 4 ", 20000), kLoaded},
      {"empty", "", kNone},
      {"huge numbers", "1e40 2 0.1 0.2\r\n3 -1e39 0.1 0.2\r\n", kNone},
      {"missing columns", "1 2 3\r\n4 5\r\n6\r\n", kNone},
  };
  // The start-up reads nothing (Esc); then "read data Points" with the bad file, and
  // again with the example, which still loads. Each message shows during the pauses of
  // its signal, which the snaps catch; each load returns to the main menu.
  const std::string snaps = Repeat("<Snap>", 8);
  for (const auto& c : cases) {
    RunSetup setup;
    setup.files["bad.dat"] = c.contents;
    const ScreenRun run = RunQuorvix(
        "<Space><Enter><Esc><Esc>PR<Home>" + Repeat("<Del>", 11) + "bad.dat<Enter>" + snaps +
            "PR<Home>" + Repeat("<Del>", 7) + "example.dat<Enter>" + snaps + "G<Snap>Qy",
        setup);
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.screens.size(), 17u);
    auto shown = [&](std::size_t from, const std::string& text) {
      for (std::size_t i = from; i < from + 8; ++i) {
        if (run.screens[i].Shows(text)) return true;
      }
      return false;
    };
    EXPECT_TRUE(shown(0, c.message));  // only the first 255 characters of a line count
    EXPECT_TRUE(shown(8, kLoaded));
    // With data loaded the fit guard asks for the function next, not for data.
    EXPECT_TRUE(run.screens[16].Shows(" Function type not selected !!! "));
  }
}

}  // namespace
