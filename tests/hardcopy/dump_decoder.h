// Reads printer bytes of a graphics dump back into the page of pixels they print, the
// way the printer would place the dots, and records every departure from the dump's
// format (unknown bytes, needles of one row that disagree, feeds that no row count gives,
// lines with blank ends) as a test failure. Pages render as text, "#" for ink, "." for paper.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hardcopy/dot_matrix.h"
#include "hardcopy/page_dump.h"

// "07 0D 0A" as bytes.
inline std::string Hex(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

inline std::string PageText(const InkPage& page) {
  std::string text;
  for (int y = 0; y < page.Height(); ++y) {
    for (int x = 0; x < page.Width(); ++x) text += page.Ink(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

class DumpDecoder {
 public:
  DumpDecoder(Integer printerType, const std::string& bytes, int width, int height)
      : type_(printerType), bytes_(bytes), page_(width, height) {}

  InkPage Decode() {
    Expect(DumpStartBytes(), "start");
    for (;;) {
      y_ += BlankRows(FeedUnits());
      if (Rest().empty()) break;
      if (Rest() == DumpEndBytes()) return page_;
      if (!Band()) break;
    }
    ADD_FAILURE() << "the dump does not close with the end bytes at byte " << pos_;
    return page_;
  }

 private:
  static constexpr int kMargin = 50;

  std::string Rest() const { return bytes_.substr(pos_); }
  int ByteAt(std::size_t i) const { return i < bytes_.size() ? static_cast<Byte>(bytes_[i]) : -1; }
  int Word16At(std::size_t i) const { return ByteAt(i) + 256 * ByteAt(i + 1); }

  bool Expect(const std::string& sequence, const char* name) {
    if (bytes_.compare(pos_, sequence.size(), sequence) == 0) {
      pos_ += sequence.size();
      return true;
    }
    ADD_FAILURE() << "expected the " << name << " sequence at byte " << pos_;
    return false;
  }

  // Sums the feed chunks that follow; each must carry 1 to 127 units.
  int FeedUnits() {
    int units = 0;
    while (bytes_.compare(pos_, 3, Hex("0D 1B 4A")) == 0) {
      const int c = ByteAt(pos_ + 3);
      EXPECT_TRUE(c >= 1 && c <= 127) << "feed chunk of " << c << " at byte " << pos_;
      units += c;
      pos_ += 4;
    }
    return units;
  }

  // The number of blank rows whose feed is `units`.
  int BlankRows(int units) {
    const bool wide = IsTwentyFourNeedle(type_);
    for (int rows = 0; rows <= page_.Height(); ++rows) {
      const int fed = wide ? 6 * (2 * rows) / 5 : 3 * rows / 2;
      if (fed == units) return rows;
      if (fed > units) break;
    }
    ADD_FAILURE() << "a feed of " << units << " units is no whole number of blank rows";
    return 0;
  }

  // Reads one band and moves below it.
  bool Band() {
    const int rows = type_ == 3 ? 24 : 8;
    bool read = false;
    switch (type_) {
      case 4:
        read = TwentyFourNeedleBand(Hex("1B 2A 21"), rows, 3);
        break;
      case 3:
        read = TwentyFourNeedleBand(Hex("1B 2A 28"), rows, 1);
        break;
      default:
        read = EightNeedleBand(type_ == 2);
    }
    y_ += rows;
    return read;
  }

  // Reads the head position; returns the first column it prints at.
  int Position() {
    if (!Expect(Hex("1B 24"), "position")) return 0;
    int halfSteps = 2 * Word16At(pos_);
    pos_ += 2;
    if (bytes_.compare(pos_, 8, Hex("1B 2A 21 01 00 00 00 00")) == 0) {
      ++halfSteps;
      pos_ += 8;
    }
    return halfSteps - kMargin;
  }

  bool TwentyFourNeedleBand(const std::string& command, int rows, int needles) {
    const int first = Position();
    if (!Expect(command, "24-needle line")) return false;
    const int n = Word16At(pos_);
    pos_ += 2;
    for (int i = 0; i < n; ++i) {
      const std::uint32_t value = ByteAt(pos_) << 16 | ByteAt(pos_ + 1) << 8 | ByteAt(pos_ + 2);
      pos_ += 3;
      // The fast line always starts in column 0; only the high-quality one is trimmed there.
      const bool trimmed = i == n - 1 || (i == 0 && needles == 3);
      EXPECT_TRUE(value != 0 || !trimmed) << "blank end column " << first + i;
      PlaceColumn(first + i, value, rows, needles);
    }
    return BandFeed(6 * 24 / 5);
  }

  bool EightNeedleBand(bool doubleStrike) {
    const std::size_t lineStart = pos_;
    if (!Expect(std::string(7, ' ') + Hex("1B 4C"), "8-needle line")) return false;
    const int n = Word16At(pos_);
    pos_ += 2;
    for (int x = 0; x < n; ++x) PlaceColumn(x, ByteAt(pos_ + x), 8, 1);
    EXPECT_NE(ByteAt(pos_ + n - 1), 0) << "blank end column " << n - 1;
    pos_ += n;
    const std::string line = bytes_.substr(lineStart, pos_ - lineStart);
    if (!BandFeed(1)) return false;
    if (doubleStrike && !Expect(line, "second strike")) return false;
    return BandFeed(3 * 15 / 2);
  }

  bool BandFeed(int units) {
    return Expect(Hex("0D 1B 4A") + static_cast<char>(units), "band feed");
  }

  // Each row holds `needles` bits that must agree, the top row in the highest bits.
  void PlaceColumn(int x, std::uint32_t value, int rows, int needles) {
    const std::uint32_t all = (1u << needles) - 1;
    for (int r = 0; r < rows; ++r) {
      const std::uint32_t bits = value >> (needles * (rows - 1 - r)) & all;
      EXPECT_TRUE(bits == 0 || bits == all) << "row " << y_ + r << " column " << x;
      if (bits == 0) continue;
      if (x < 0 || x >= page_.Width() || y_ + r >= page_.Height()) {
        ADD_FAILURE() << "ink off the page at column " << x << " row " << y_ + r;
        continue;
      }
      page_.Set(x, y_ + r);
    }
  }

  Integer type_;
  std::string bytes_;
  InkPage page_;
  std::size_t pos_ = 0;
  int y_ = 0;  // top row of the next band
};
