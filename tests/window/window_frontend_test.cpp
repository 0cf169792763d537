/*
 * Starts the window without a display, pushes SDL events into its queue and reads them back
 * through ReadChar as PC keyboard bytes. It also checks that stopping the window clears the
 * service pointers.
 */
#include "window/window_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/fault.h"
#include "platform/services.h"
#include "support/test_files.h"

namespace {

// The window on SDL's offscreen driver, which needs no display.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!StartWindow(error)) GTEST_SKIP() << "no offscreen window: " << error;
  }
  void TearDown() override { StopWindow(); }
  static void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
  }
  // Members are constructed before SetUp and destroyed after TearDown, so both driver choices hold
  // from StartWindow to StopWindow.
  EnvOverride video_{"SDL_VIDEODRIVER", "offscreen"};
  EnvOverride audio_{"SDL_AUDIODRIVER", "none"};
};

TEST_F(OffscreenWindow, ClosingTheWindowTypesAltF4) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // An extended key takes two reads: the 0 prefix, then the scan code, here 107 for Alt+F4.
  EXPECT_EQ(ReadChar(), 0);
  EXPECT_EQ(ReadChar(), 107);
}

TEST_F(OffscreenWindow, KeysAndTextArriveInOrderAndCtrlCIsTheBreakKey) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F1;
  Push(key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = 'q';
  Push(text);
  EXPECT_EQ(ReadChar(), 0);
  EXPECT_EQ(ReadChar(), 59);
  EXPECT_EQ(ReadChar(), 'q');
  key.key.keysym.scancode = SDL_SCANCODE_C;
  key.key.keysym.mod = KMOD_LCTRL;
  Push(key);
  try {
    ReadChar();
    ADD_FAILURE() << "Ctrl+C did not break";
  } catch (const RunTimeFault& fault) {
    EXPECT_EQ(fault.code(), fault::kBreak);
  }
}

TEST_F(OffscreenWindow, StopGivesTheServicesBack) {
  EXPECT_NE(Sys().keyboard, nullptr);
  EXPECT_NE(Sys().speaker, nullptr);
  // TearDown stops the window once more, so StopWindow has to bear a second call.
  StopWindow();
  EXPECT_EQ(Sys().keyboard, nullptr);
  EXPECT_EQ(Sys().clock, nullptr);
  EXPECT_EQ(Sys().speaker, nullptr);
  EXPECT_EQ(Sys().shell, nullptr);
}

}  // namespace
