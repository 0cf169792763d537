// The window frontend's speed on the display in $DISPLAY (or SDL's offscreen driver when
// there is none): the frame time of a full graphics redraw (the 640x480 page turned into
// pixels, uploaded and shown), and the key-to-screen time of text mode (an SDL key event
// read as a PC key, written to the console and shown).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "display/console.h"
#include "display/graph.h"
#include "platform/services.h"
#include "window/window_frontend.h"

namespace {

bool OpenWindow(benchmark::State& state) {
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "none", 0);
  static GraphicsCanvas canvas;
  Sys().graph = &canvas;
  std::string error;
  if (StartWindow(error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void BM_WindowGraphicsFrame(benchmark::State& state) {
  if (!OpenWindow(state)) return;
  GraphicsCanvas& canvas = *Sys().graph;
  int driver = bgi::kVGA, mode = 2;
  canvas.InitGraph(driver, mode, "");
  for (int y = 0; y < 480; y += 3) canvas.Line(0, y, 639, 479 - y);
  int colour = 1;
  for (auto _ : state) {
    canvas.PutPixel(320, 240, colour = colour % 15 + 1);  // the page changed: a full redraw
    PresentWindow();
  }
  canvas.RestoreCrtMode();
  StopWindow();
}
BENCHMARK(BM_WindowGraphicsFrame)->Unit(benchmark::kMillisecond);

void BM_WindowKeyToScreen(benchmark::State& state) {
  if (!OpenWindow(state)) return;
  Con().Reset();
  PresentWindow();
  for (auto _ : state) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = 'x';
    SDL_PushEvent(&event);
    const Byte key = ReadChar();
    Con().GotoXY(1, 1);
    Con().Write(std::string(1, static_cast<char>(key)) + std::to_string(state.iterations() % 10));
    PresentWindow();
  }
  StopWindow();
}
BENCHMARK(BM_WindowKeyToScreen)->Unit(benchmark::kMillisecond);

}  // namespace
