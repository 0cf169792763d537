#include "paper/paper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "display/fonts.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr double kFeedUnit = 1.0 / 216;
constexpr double kPositionUnit = 1.0 / 60;
constexpr double kTwentyFourNeedlePitch = 1.0 / 180;
constexpr double kEightNeedlePitch = 1.0 / 72;
constexpr double kEightNeedleDensity = 120;
constexpr int kTabColumns = 8;

// Dots an inch of ESC "*" mode m; 0 for a mode the printer does not know.
double TwentyFourNeedleDensity(int m) {
  switch (m) {
    case 32:
      return 60;
    case 33:
      return 120;
    case 38:
      return 90;
    case 39:
      return 180;
    case 40:
      return 360;
    default:
      return 0;
  }
}

// The sheets under the head: the paper moves on only, so every sheet above the one at the
// head is finished and goes to the sink; blank ones wait until a sheet with ink follows.
class Paper {
 public:
  explicit Paper(const std::function<void(const Sheet&)>& done) : done_(done) {}

  // The sheet numbered n (from 0), open while it lies under or below the head.
  Sheet& At(int n) {
    while (first_ + static_cast<int>(open_.size()) <= n) open_.emplace_back();
    return open_[static_cast<std::size_t>(n - first_)];
  }
  // Every sheet above sheet n is finished.
  void FinishAbove(int n) {
    while (first_ < n) {
      if (open_.empty()) {
        ++blank_;
      } else {
        Finished(open_.front());
        open_.pop_front();
      }
      ++first_;
    }
  }
  // The end of the bytes: the sheets with ink go on, at least one sheet in all.
  int End() {
    for (const Sheet& sheet : open_) Finished(sheet);
    if (handed_ == 0) done_(Sheet{});
    return std::max(handed_, 1);
  }

 private:
  void Finished(const Sheet& sheet) {
    if (sheet.ink.empty()) {
      ++blank_;
      return;
    }
    for (; blank_ > 0; --blank_, ++handed_) done_(Sheet{});
    done_(sheet);
    ++handed_;
  }

  const std::function<void(const Sheet&)>& done_;
  std::deque<Sheet> open_;
  int first_ = 0;  // the number of open_.front()
  int blank_ = 0;  // finished blank sheets not handed on yet
  int handed_ = 0;
};

class Printer {
 public:
  Printer(const std::string& bytes, const std::function<void(const Sheet&)>& done)
      : bytes_(bytes), paper_(done) {}

  int Run() {
    while (at_ < bytes_.size()) {
      Step();
      paper_.FinishAbove(SheetOf(y_));
    }
    return paper_.End();
  }

 private:
  int Next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : -1; }
  int Word16() {
    const int lo = Next(), hi = Next();
    return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
  }

  void Step() {
    const int c = Next();
    switch (c) {
      case '\r':
        x_ = 0;
        break;
      case '\n':
        y_ += paper::kLineHeight;
        break;
      case '\f':
        FormFeed();
        break;
      case '\b':
        x_ = std::max(0.0, x_ - paper::kCharWidth);
        break;
      case '\t': {
        const double stop = kTabColumns * paper::kCharWidth;
        x_ = (std::floor(x_ / stop + 1e-9) + 1) * stop;
        break;
      }
      case kEsc:
        Escape();
        break;
      default:
        if (c >= 32 && c != 127) Character(static_cast<unsigned char>(c));
    }
  }

  void Escape() {
    switch (Next()) {
      case 'J': {
        const int n = Next();
        if (n > 0) y_ += n * kFeedUnit;
        break;
      }
      case '$': {
        const int n = Word16();
        if (n >= 0) x_ = n * kPositionUnit;
        break;
      }
      case '*': {
        const int m = Next(), n = Word16();
        if (n >= 0) BitImage(n, 3, TwentyFourNeedleDensity(m), kTwentyFourNeedlePitch);
        break;
      }
      case 'L': {
        const int n = Word16();
        if (n >= 0) BitImage(n, 1, kEightNeedleDensity, kEightNeedlePitch);
        break;
      }
      default:
        break;
    }
  }

  // To the next top of form: the head's home on the next sheet. A form is the sheet's
  // height from one home to the next, so the last lines of a form, which print across the
  // perforation, still belong to it; at a top of form the feed moves one whole form.
  void FormFeed() {
    const double forms = std::floor(y_ / paper::kHeight + 1e-9);
    y_ = (forms + 1) * paper::kHeight;
  }

  // n columns of `depth` bytes; a mode without a density takes the bytes and prints nothing.
  void BitImage(int n, int depth, double density, double pitch) {
    const double dot = density > 0 ? 1.0 / density : 0;
    for (int column = 0; column < n && at_ + depth <= bytes_.size(); ++column) {
      std::uint32_t bits = 0;
      for (int i = 0; i < depth; ++i) bits = bits << 8 | static_cast<unsigned char>(bytes_[at_++]);
      const int needles = 8 * depth;
      for (int needle = 0; needle < needles && dot > 0; ++needle) {
        if (bits >> (needles - 1 - needle) & 1)
          Ink(x_ + column * dot, y_ + needle * pitch, dot, pitch);
      }
    }
    x_ += n * dot;
  }

  void Character(Byte c) {
    if (x_ + paper::kCharWidth > paper::kLineWidth + 1e-9) {
      x_ = 0;
      y_ += paper::kLineHeight;
    }
    const BitmapFont& font = Vga8x16Font();
    const double w = paper::kCharWidth / font.width, h = paper::kLineHeight / font.height;
    for (int row = 0; row < font.height; ++row) {
      const Byte bits = font.rows[c * font.height + row];
      for (int col = 0; col < font.width; ++col) {  // one rectangle a run of dots
        if (!(bits & (0x80 >> col))) continue;
        int end = col + 1;
        while (end < font.width && bits & (0x80 >> end)) ++end;
        Ink(x_ + col * w, y_ + row * h, (end - col) * w, h);
        col = end;
      }
    }
    x_ += paper::kCharWidth;
  }

  // The sheet under a head position.
  static int SheetOf(double y) {
    return static_cast<int>(std::floor((y + paper::kTopMargin) / paper::kHeight));
  }

  // Ink at head coordinates, on every sheet the rectangle touches.
  void Ink(double x, double y, double w, double h) {
    const double top = y + paper::kTopMargin;
    const int first = static_cast<int>(std::floor(top / paper::kHeight));
    const int last = static_cast<int>(std::floor((top + h) / paper::kHeight - 1e-12));
    for (int s = first; s <= last; ++s) {
      paper_.At(s).ink.push_back({x + paper::kLeftMargin, top - s * paper::kHeight, w, h});
    }
  }

  const std::string& bytes_;
  std::size_t at_ = 0;
  double x_ = 0, y_ = 0;  // head position from the home position, inches
  Paper paper_;
};

}  // namespace

int PrintSheetBySheet(const std::string& bytes, const std::function<void(const Sheet&)>& done) {
  return Printer(bytes, done).Run();
}

std::vector<Sheet> PrintOnPaper(const std::string& bytes) {
  std::vector<Sheet> sheets;
  PrintSheetBySheet(bytes, [&sheets](const Sheet& sheet) { sheets.push_back(sheet); });
  return sheets;
}
