// Printouts as pages: a DRAW FIT plot printed with "*" to a .png page printer in each of
// the four printer types comes out on the page as the screen showed it, stretched by the
// printer's dot sizes; a printed final values report shows its text lines in the 8x16
// font, the same whether printed to a page printer or rendered from a printer file later;
// a page printer that cannot write its file is not ready.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "display/fonts.h"
#include "support/png_reader.h"
#include "support/screen_run.h"

namespace {

const std::string kFittedGauss = "<Space><Enter>R<Enter>HGS<Esc><Esc>";
constexpr int kDpi = 360;

std::string OptionsFile(int printerType) {
  return "\r\n"
         "Errors calculation           on \r\n"
         "Automatic logging            off\r\n"
         "Jingle                       no \r\n"
         "Printer                      " +
         std::to_string(printerType) + "\r\n";
}

bool ScreenInk(const PngImage& screen, int x, int y) { return screen.Pixel(x, y) != 0; }
bool PageInk(const PngImage& page, int x, int y) {
  return x >= 0 && y >= 0 && x < page.width && y < page.height && (page.Pixel(x, y) & 0xFF) < 128;
}

// The first and last rows whose ink runs over more than half the width: the frame's edges.
std::pair<int, int> FrameRows(int width, int height, int minInk,
                              const std::function<bool(int, int)>& ink) {
  int first = -1, last = -1;
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = 0; x < width; ++x) count += ink(x, y);
    if (count > minInk) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

// The leftmost and rightmost columns with ink.
std::pair<int, int> InkColumns(int width, int height, const std::function<bool(int, int)>& ink) {
  int first = width, last = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (ink(x, y)) first = std::min(first, x), last = std::max(last, x);
    }
  }
  return {first, last};
}

struct TypeCase {
  int type;
  double dotsPerColumn;  // page pixels per screen column
  double rowsPerRow;     // page pixels per screen row within the frame
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << "printer type " << c.type; }

class PrintedPlot : public ::testing::TestWithParam<TypeCase> {};

TEST_P(PrintedPlot, PageShowsTheScreensPlotStretchedByThePrintersDots) {
  const TypeCase c = GetParam();
  RunSetup setup;
  setup.files["Quorvix.opt"] = OptionsFile(c.type);
  setup.extraEnv = "QUORVIX_PRINTER=plot.png";
  const ScreenRun run = RunQuorvix(kFittedGauss + "FD<Dump>*<Esc><Esc>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_TRUE(run.screens.at(0).graphics);
  PngImage screen, page;
  ASSERT_TRUE(ReadPng(run.screens[0].pngPath, screen));
  ASSERT_TRUE(ReadPng(run.folder + "/plot.png", page)) << "no page printed";
  EXPECT_EQ(page.width, 8.5 * kDpi);
  EXPECT_EQ(page.height, 11 * kDpi);
  const int printedRows = 470;  // the status band is cleared before the dump

  auto screenInk = [&](int x, int y) { return ScreenInk(screen, x, y); };
  auto pageInk = [&](int x, int y) { return PageInk(page, x, y); };
  const auto [sx0, sx1] = InkColumns(screen.width, printedRows, screenInk);
  const auto [px0, px1] = InkColumns(page.width, page.height, pageInk);
  EXPECT_NEAR(px1 + 1 - px0, (sx1 + 1 - sx0) * c.dotsPerColumn, 1);
  const auto [st, sb] = FrameRows(screen.width, printedRows, screen.width / 2, screenInk);
  const auto [pt, pb] = FrameRows(page.width, page.height,
                                  static_cast<int>(screen.width / 2 * c.dotsPerColumn), pageInk);
  ASSERT_GT(sb, st);
  ASSERT_GT(pb, pt);
  const double rowScale = (pb + 1.0 - pt) / (sb + 1.0 - st);
  EXPECT_NEAR(rowScale, c.rowsPerRow, 0.05 * c.rowsPerRow);

  // Every screen pixel of the frame's rows against the middle of its dots on the page. Where
  // bands overlap by a fraction of a row (or the second strike lies a feed unit lower), the
  // page may show the row above or below there instead.
  int inked = 0, wrong = 0;
  for (int y = st; y <= sb; ++y) {
    const int py = pt + static_cast<int>((y - st + 0.5) * rowScale);
    for (int x = sx0; x <= sx1; ++x) {
      const int px = px0 + static_cast<int>((x - sx0 + 0.5) * c.dotsPerColumn);
      const bool ink = screenInk(x, y), printed = pageInk(px, py);
      inked += ink;
      wrong += ink != printed && screenInk(x, y - 1) != printed && screenInk(x, y + 1) != printed;
    }
  }
  EXPECT_GT(inked, 5000);
  EXPECT_LT(wrong, inked / 50) << "of " << inked << " inked pixels";
}

// 8 needles: 120 dots an inch, a row per needle of 1/72 inch, bands fed by 23/216 inch;
// 24 needles high quality: 120 dots, three needles of 1/180 inch per row, 28/216 a band of
// 8 rows; 24 needles draft: 360 dots, one needle per row, 28/216 a band of 24 rows.
INSTANTIATE_TEST_SUITE_P(PrinterTypes, PrintedPlot,
                         ::testing::Values(TypeCase{1, 3, 23 * kDpi / 216.0 / 8},
                                           TypeCase{2, 3, 23 * kDpi / 216.0 / 8},
                                           TypeCase{3, 1, 28 * kDpi / 216.0 / 24},
                                           TypeCase{4, 3, 28 * kDpi / 216.0 / 8}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// The report's printer bytes as text lines: what lies between line ends.
std::vector<std::string> PrintedLines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

// Line `line` (from 0) of the page: every glyph pixel of its characters at 10 to the inch
// and 6 lines to the inch from the head's home, a quarter inch in and half an inch down.
int WrongGlyphPixels(const PngImage& page, int line, const std::string& text) {
  const BitmapFont& font = Vga8x16Font();
  const double charWidth = kDpi / 10.0, lineHeight = kDpi / 6.0;
  int wrong = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Byte c = static_cast<Byte>(text[i]);
    for (int row = 0; row < font.height; ++row) {
      for (int col = 0; col < font.width; ++col) {
        const int x = static_cast<int>(kDpi / 4.0 + i * charWidth + (col + 0.5) * charWidth / 8);
        const int y =
            static_cast<int>(kDpi / 2.0 + line * lineHeight + (row + 0.5) * lineHeight / 16);
        const bool ink = font.rows[c * font.height + row] & (0x80 >> col);
        wrong += ink != PageInk(page, x, y);
      }
    }
  }
  return wrong;
}

TEST(PrintedReport, PageShowsTheReportsTextLinesAsTheFileRendersThemToo) {
  const std::string keys = "<Space><Enter>R<Enter><Space>HV*<Esc>Qy";
  RunSetup direct;
  direct.extraEnv = "QUORVIX_PRINTER=report.png";
  const ScreenRun run = RunQuorvix(keys, direct);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  RunSetup toFile;
  toFile.extraEnv = "QUORVIX_PRINTER=report.prn";
  const ScreenRun printed = RunQuorvix(keys, toFile);
  ASSERT_EQ(printed.exitCode, 0) << printed.stderrText;
  const std::string bytes = ReadFile(printed.folder + "/report.prn");
  const std::string command = std::string("'") + QUORVIX_BINARY + "' --render-printout '" +
                              printed.folder + "/report.prn' '" + printed.folder + "/later.png'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  PngImage page, later;
  ASSERT_TRUE(ReadPng(run.folder + "/report.png", page));
  ASSERT_TRUE(ReadPng(printed.folder + "/later.png", later));
  EXPECT_EQ(page.rgb, later.rgb);
  const std::vector<std::string> lines = PrintedLines(bytes);
  int textLines = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find_first_not_of(' ') == std::string::npos) continue;
    ++textLines;
    EXPECT_EQ(WrongGlyphPixels(page, static_cast<int>(i), lines[i]), 0)
        << "line " << i << ": " << lines[i];
  }
  EXPECT_GT(textLines, 5);
  EXPECT_NE(bytes.find("Values calculated without minimization."), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("chi \xFD"), std::string::npos) << bytes;  // a CP437 glyph above 127
  // Below the last line the paper is blank.
  EXPECT_EQ(page.Count(0, static_cast<int>(kDpi / 2.0 + lines.size() * kDpi / 6.0), page.width - 1,
                       page.height - 1, 0x000000),
            0);
}

// A page printer whose file cannot be written (its folder is missing) is a printer that is
// not ready, and the screen says so.
TEST(PrintedReport, APagePrinterThatCannotWriteItsFileSaysSoOnTheScreen) {
  std::string snaps;
  for (int i = 0; i < 10; ++i) snaps += "<Snap>";
  RunSetup setup;
  setup.extraEnv = "QUORVIX_PRINTER=missing/report.pdf";
  const ScreenRun run = RunQuorvix("<Space><Enter>R<Enter><Space>HV*" + snaps, setup);
  int told = 0;
  for (const DumpedScreen& screen : run.screens)
    told += screen.Row(25).rfind(" PRINTER NOT READY !!! ", 0) == 0;
  EXPECT_GT(told, 0) << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(run.folder + "/missing"));
}

}  // namespace
