// The printer bytes of a whole page of pixels, computed without the printer: blank rows
// become paper feed, and each band of rows (8 rows for types 1, 2 and 4, 24 for type 3)
// becomes bit-image lines, top row on the top needle. Rows and columns count from 0; the
// sink receives one sequence at a time (start, a feed chunk run, a position, a line, end),
// so a printer that fails stops the dump between two sequences.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// A page of ink and paper: a pixel is ink when its colour number is not 0.
class InkPage {
 public:
  InkPage(int width, int height) : width_(width), height_(height), ink_(width * height, 0) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Outside the page there is no ink.
  bool Ink(int x, int y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_ && ink_[y * width_ + x] != 0;
  }
  void Set(int x, int y, bool ink = true) { ink_[y * width_ + x] = ink; }

 private:
  int width_, height_;
  std::vector<Byte> ink_;
};

using PrinterSink = std::function<void(const std::string& bytes)>;

// Sends the page in printer mode `printerType` (1 to 4; any other value is taken as 1).
void DumpPage(Integer printerType, const InkPage& page, const PrinterSink& send);
// The same bytes as one string.
std::string DumpPageBytes(Integer printerType, const InkPage& page);
