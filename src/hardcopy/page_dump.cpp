#include "hardcopy/page_dump.h"

#include <cstdint>

#include "hardcopy/dot_matrix.h"

namespace {

// The head is placed 50 half steps in from the left margin on 24 needles.
constexpr int kLeftMargin = 50;
constexpr int kEightNeedleRows = 8;
constexpr int kHighQualityRows = 8;  // three needles per row
constexpr int kFastRows = 24;        // one needle per row
// Paper feed after a band, and between the two strikes of type 2, in pixel rows.
constexpr int kBandFeed24 = 24;
constexpr int kBandFeed8 = 15;
constexpr int kStrikeFeed = 1;

bool RowBlank(const InkPage& page, int y) {
  for (int x = 0; x < page.Width(); ++x) {
    if (page.Ink(x, y)) return false;
  }
  return true;
}

// Column x of the rows from y down: each row adds `needles` bits, set for ink, top row in
// the highest bits.
std::uint32_t ColumnBits(const InkPage& page, int x, int y, int rows, int needles) {
  const std::uint32_t all = (1u << needles) - 1;
  std::uint32_t value = 0;
  for (int row = y; row < y + rows; ++row) value = value << needles | (page.Ink(x, row) ? all : 0);
  return value;
}

// Every column of the band as three bytes, bits 23 to 16 first.
std::string TwentyFourNeedleColumns(const InkPage& page, int y, int rows, int needles) {
  std::string bytes;
  for (int x = 0; x < page.Width(); ++x) {
    const std::uint32_t value = ColumnBits(page, x, y, rows, needles);
    for (int shift : {16, 8, 0}) bytes += static_cast<char>((value >> shift) & 0xFF);
  }
  return bytes;
}

std::string EightNeedleColumns(const InkPage& page, int y) {
  std::string bytes;
  for (int x = 0; x < page.Width(); ++x) {
    bytes += static_cast<char>(ColumnBits(page, x, y, kEightNeedleRows, 1));
  }
  return bytes;
}

bool ColumnInked(const std::string& bytes, int column, int width) {
  for (int i = column * width; i < (column + 1) * width; ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

int FirstInkedColumn(const std::string& bytes, int width) {
  const int columns = static_cast<int>(bytes.size()) / width;
  int x = 0;
  while (x < columns - 1 && !ColumnInked(bytes, x, width)) ++x;
  return x;
}

int LastInkedColumn(const std::string& bytes, int width) {
  int x = static_cast<int>(bytes.size()) / width - 1;
  while (x > 0 && !ColumnInked(bytes, x, width)) --x;
  return x;
}

std::string Columns(const std::string& bytes, int width, int first, int last) {
  return bytes.substr(first * width, (last - first + 1) * width);
}

int SendHighQualityBand(const InkPage& page, int y, const PrinterSink& send) {
  const std::string bytes = TwentyFourNeedleColumns(page, y, kHighQualityRows, 3);
  const int first = FirstInkedColumn(bytes, 3), last = LastInkedColumn(bytes, 3);
  send(PositionBytes(first + kLeftMargin));
  send(HighQualityLine(Columns(bytes, 3, first, last)));
  send(FeedBytes(printer_type::kTwentyFourHighQuality, kBandFeed24));
  return kHighQualityRows;
}

int SendFastBand(const InkPage& page, int y, const PrinterSink& send) {
  const std::string bytes = TwentyFourNeedleColumns(page, y, kFastRows, 1);
  send(PositionBytes(kLeftMargin));
  send(FastLine(Columns(bytes, 3, 0, LastInkedColumn(bytes, 3))));
  send(FeedBytes(printer_type::kTwentyFourDraft, kBandFeed24));
  return kFastRows;
}

int SendEightNeedleBand(bool doubleStrike, const InkPage& page, int y, const PrinterSink& send) {
  const std::string bytes = EightNeedleColumns(page, y);
  const std::string line = EightNeedleLine(Columns(bytes, 1, 0, LastInkedColumn(bytes, 1)));
  send(line);
  send(FeedBytes(printer_type::kEightDraft, kStrikeFeed));
  if (doubleStrike) send(line);
  send(FeedBytes(printer_type::kEightDraft, kBandFeed8));
  return kEightNeedleRows;
}

// Sends the band whose top row is y; returns the number of rows it covers.
int SendBand(Integer printerType, const InkPage& page, int y, const PrinterSink& send) {
  switch (printerType) {
    case printer_type::kTwentyFourHighQuality:
      return SendHighQualityBand(page, y, send);
    case printer_type::kTwentyFourDraft:
      return SendFastBand(page, y, send);
    case printer_type::kEightHighQuality:
      return SendEightNeedleBand(true, page, y, send);
    default:
      return SendEightNeedleBand(false, page, y, send);
  }
}

}  // namespace

void DumpPage(Integer printerType, const InkPage& page, const PrinterSink& send) {
  // On 24 needles every blank row is fed as two.
  const int blankFactor = IsTwentyFourNeedle(printerType) ? 2 : 1;
  send(DumpStartBytes());
  int y = 0;
  for (;;) {
    int blank = 0;
    while (y < page.Height() && RowBlank(page, y)) ++blank, ++y;
    const std::string feed = FeedBytes(printerType, blankFactor * blank);
    if (!feed.empty()) send(feed);
    if (y >= page.Height()) break;
    y += SendBand(printerType, page, y, send);
  }
  send(DumpEndBytes());
}

std::string DumpPageBytes(Integer printerType, const InkPage& page) {
  std::string bytes;
  DumpPage(printerType, page, [&bytes](const std::string& b) { bytes += b; });
  return bytes;
}
