// A fresh program with its own canvas installed, the adapter chosen by detection (colour
// VGA unless a test sets $QUORVIX_ADAPTER), and a reset world/window layer. Helpers read
// the canvas in viewport coordinates, as the plots draw.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "display/graph.h"
#include "graphics/world_window.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "support/test_platform.h"

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() {
    unsetenv("QUORVIX_ADAPTER");
    Sys().graph = &canvas;
    WorldWindows() = WorldWindow{};
  }
  ~GraphicsTest() override {
    Sys().graph = nullptr;
    unsetenv("QUORVIX_ADAPTER");
  }

  int Pixel(int x, int y) const { return canvas.GetPixel(x, y); }

  // Pixels of a colour other than black in the box (viewport coordinates).
  int CountSet(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += Pixel(x, y) != 0;
    }
    return n;
  }

  // True when the box of the text, drawn at (x, y) with the justification in the default
  // font at size 1, holds exactly that text in the colour on the background colour.
  bool TextDrawnAt(int x, int y, int horiz, int vert, const std::string& text, int color,
                   int background = 0) const {
    GraphicsCanvas probe;
    int driver = bgi::kVGA, mode = 2;
    probe.InitGraph(driver, mode, "");
    const ViewPortType v = canvas.GetViewSettings();
    probe.SetViewPort(v.x1, v.y1, v.x2, v.y2, v.clip);
    probe.SetTextJustify(horiz, vert);
    probe.OutTextXY(x, y, text);
    const int w = probe.TextWidth(text), h = probe.TextHeight(text);
    const int left = horiz == bgi::CenterText ? x - w / 2 : horiz == bgi::RightText ? x - w : x;
    const int top = vert == bgi::CenterText ? y - h / 2 : vert == bgi::BottomText ? y - h : y;
    for (int py = top; py < top + h; ++py) {
      for (int px = left; px < left + w; ++px) {
        const int expected = probe.GetPixel(px, py) ? color : background;
        if (Pixel(px, py) != expected) return false;
      }
    }
    return true;
  }

  TestPlatform platform;
  GraphicsCanvas canvas;
};
