/*
 * Sends short print jobs through WritePrintout and PagePrinterPort and checks the PDF and PNG
 * files they leave in a temporary folder. The extension of the file name picks the format, and a
 * form feed in the bytes starts a new sheet: another page in a PDF, another numbered file for PNG.
 * PagePrinterPort takes a job in pieces through Send and writes it at Finish, or earlier once no
 * more has come for a while.
 */
#include "paper/printout_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "paper/page_printer.h"
#include "support/png_reader.h"
#include "support/test_files.h"

namespace {

class PrintoutFolder : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body. With an empty dir_, names such as dir_ + "/out.pdf"
  // would point at the root directory.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  TempFolder folder_{"quorvix-printout"};
  // Refers to the string folder_ hands out, so folder_ has to be declared first: members are
  // initialised in order of declaration.
  const std::string& dir_ = folder_.Path();
};

TEST(PrintoutKind, ComesFromTheExtensionInAnyCase) {
  EXPECT_EQ(PrintoutKind("out.pdf"), "pdf");
  EXPECT_EQ(PrintoutKind("dir.x/OUT.PNG"), "png");
  EXPECT_EQ(PrintoutKind("Quorvix.prn"), "");
  EXPECT_EQ(PrintoutKind("pdf"), "");
  // The dot belongs to a folder here, so the last part of the path, "b", has no extension.
  EXPECT_EQ(PrintoutKind("a.pdf/b"), "");
  EXPECT_EQ(SheetPngPath("a/out.png", 1), "a/out.png");
  EXPECT_EQ(SheetPngPath("a/out.png", 3), "a/out-3.png");
}

TEST_F(PrintoutFolder, PdfHasOnePagePerSheet) {
  std::string error;
  ASSERT_TRUE(WritePrintout("one\fTwo\fthree", dir_ + "/out.pdf", error)) << error;
  const std::string pdf = ReadFile(dir_ + "/out.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // /Count in a PDF's page tree is the number of pages: two form feeds make three sheets.
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
}

// The PDF page, drawn again at the pictures' resolution by poppler's pdftoppm, is the PNG.
TEST_F(PrintoutFolder, PdfPageShowsWhatThePngShows) {
  if (CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is missing";
  std::string bytes = "Chi-square 40.61\r\n\r\n";
  for (int band = 0; band < 6; ++band) {  // 24-needle bands of a diagonal line, 120 dpi
    bytes += "\x1B$\x0A";
    // The zero byte is appended by itself because += stops reading a string literal at its first
    // zero.
    bytes += '\0';
    bytes += "\x1B*\x21";
    // The column count goes low byte first: 240 + 256 * 0, which must match the 240 columns of
    // three bytes that follow.
    bytes += static_cast<char>(240);
    bytes += '\0';
    for (int column = 0; column < 240; ++column) {
      const int needle = (column / 10 + band) % 24;
      // The top needle is the highest bit of the first byte. In band 0, column 0 gives needle 0
      // and the bytes 80 00 00; column 230 gives needle 23 and 00 00 01.
      const unsigned bits = 1u << (23 - needle);
      bytes += static_cast<char>(bits >> 16), bytes += static_cast<char>(bits >> 8),
          bytes += static_cast<char>(bits);
    }
    bytes += "\r\x1BJ\x1C";
  }
  std::string error;
  ASSERT_TRUE(WritePrintout(bytes, dir_ + "/out.pdf", error)) << error;
  ASSERT_TRUE(WritePrintout(bytes, dir_ + "/out.png", error)) << error;
  // The quotes keep the path one shell word. pdftoppm adds the page number to the given prefix,
  // hence pdf-1.png below.
  ASSERT_EQ(std::system(("pdftoppm -r 360 -png '" + dir_ + "/out.pdf' '" + dir_ + "/pdf'").c_str()),
            0);
  PngImage fromPdf, png;
  ASSERT_TRUE(ReadPng(dir_ + "/pdf-1.png", fromPdf));
  ASSERT_TRUE(ReadPng(dir_ + "/out.png", png));
  ASSERT_EQ(fromPdf.width, png.width);
  ASSERT_EQ(fromPdf.height, png.height);
  int ink = 0, differ = 0;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      // A pixel counts as ink when its lowest byte is in the dark half, so small differences in
      // shade do not count.
      const bool a = (png.Pixel(x, y) & 0xFF) < 128, b = (fromPdf.Pixel(x, y) & 0xFF) < 128;
      ink += a;
      differ += a != b;
    }
  }
  // Two empty pages would agree as well, so a minimum of ink is asked for first.
  EXPECT_GT(ink, 1000);
  EXPECT_EQ(differ, 0) << differ << " of " << ink;
}

TEST_F(PrintoutFolder, PngIsOnePicturePerSheet) {
  std::string error;
  ASSERT_TRUE(WritePrintout("one\ftwo", dir_ + "/out.png", error)) << error;
  PngImage first, second;
  ASSERT_TRUE(ReadPng(dir_ + "/out.png", first));
  ASSERT_TRUE(ReadPng(dir_ + "/out-2.png", second));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out-3.png"));
  EXPECT_GT(first.Count(0, 0, first.width - 1, first.height - 1, 0x000000), 100);
}

TEST_F(PrintoutFolder, RefusesOtherNamesAndUnwritableFiles) {
  std::string error;
  EXPECT_FALSE(WritePrintout("x", dir_ + "/out.txt", error));
  EXPECT_NE(error.find("out.txt"), std::string::npos);
  EXPECT_FALSE(WritePrintout("x", dir_ + "/missing/out.pdf", error));
  EXPECT_FALSE(WritePrintout("x", dir_ + "/missing/out.png", error));
}

TEST_F(PrintoutFolder, PagePrinterWritesTheWholeRunWhenFinished) {
  PagePrinterPort port(dir_ + "/job.png");
  EXPECT_TRUE(port.Send("first "));
  // The form feed opens the second piece, yet both pieces belong to one run and end up as two
  // sheets.
  EXPECT_TRUE(port.Send("\fsecond"));
  port.Finish();
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/job.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/job-2.png"));
}

TEST_F(PrintoutFolder, PagePrinterWritesWhatWasPrintedOnceThePrinterIsQuiet) {
  PagePrinterPort port(dir_ + "/job.pdf");
  EXPECT_TRUE(port.Send("first\r\n"));
  // Without waiting for the end of the run, the page appears.
  bool written = false;
  // Polls for up to 200 * 25 ms, five seconds of sleep, and stops as soon as the page is there.
  for (int i = 0; i < 200 && !written; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    written = ReadFile(dir_ + "/job.pdf").find("/Count 1") != std::string::npos;
  }
  EXPECT_TRUE(written);
  // Printing goes on after the early write; the finished file must hold the first page as well as
  // the new one.
  EXPECT_TRUE(port.Send("\fsecond"));
  port.Finish();
  EXPECT_NE(ReadFile(dir_ + "/job.pdf").find("/Count 2"), std::string::npos);
}

// A page printer whose file cannot be written is "not ready", which the program shows on
// its screen: at once when the file cannot be created, and at the next print after a
// write failed in the background (here past a file size limit, as on a full disk).
TEST_F(PrintoutFolder, APagePrinterThatCannotWriteItsFileIsNotReady) {
  PagePrinterPort missing(dir_ + "/missing/job.pdf");
  EXPECT_FALSE(missing.Send("text"));
  missing.Finish();
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));

  PagePrinterPort full(dir_ + "/job.pdf");
  {
    // The limit lasts until the end of this block, so the later attempt can write the whole file.
    const FileSizeLimit limit(100);
    EXPECT_TRUE(full.Send("text"));
    full.Finish();  // the write fails
  }
  EXPECT_FALSE(full.Send("more"));  // the failed write, told
  EXPECT_TRUE(full.Send("more"));   // and tried again
  full.Finish();
  EXPECT_NE(ReadFile(dir_ + "/job.pdf").find("/Count 1"), std::string::npos);
}

}  // namespace
