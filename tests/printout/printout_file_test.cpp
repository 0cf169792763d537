/*
 * Checks how a printed text is turned into files: form feeds divide it into sheets, and the
 * extension of the file name decides between one PDF with a page per sheet and one PNG per sheet.
 * The printer port gathers what it is sent and writes the files when the run is finished. The file
 * tests work in a temporary folder.
 */
#include "printout/printout_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "printout/page_printer.h"
#include "support/png_reader.h"
#include "support/test_files.h"

namespace {

class PrintoutFolder : public ::testing::Test {
 protected:
  // Stops a test before its body runs, since an empty folder name would turn the paths into names
  // in the root directory.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  TempFolder folder_{"quorvix-printout"};
  // Refers to a string held by folder_, so folder_ must stay declared before it.
  const std::string& dir_ = folder_.Path();
};

TEST(PrintoutKind, ComesFromTheExtensionInAnyCase) {
  EXPECT_EQ(PrintoutKind("out.pdf"), "pdf");
  EXPECT_EQ(PrintoutKind("dir.x/OUT.PNG"), "png");
  EXPECT_EQ(PrintoutKind("Quorvix.prn"), "");
  EXPECT_EQ(PrintoutKind("pdf"), "");
  // A dot in a folder name is no extension; only the last part of the path counts.
  EXPECT_EQ(PrintoutKind("a.pdf/b"), "");
  EXPECT_EQ(SheetPngPath("a/out.png", 1), "a/out.png");
  EXPECT_EQ(SheetPngPath("a/out.png", 3), "a/out-3.png");
}

TEST_F(PrintoutFolder, PdfHasOnePagePerSheet) {
  std::string error;
  ASSERT_TRUE(WritePrintout("one\fTwo\fthree", dir_ + "/out.pdf", error)) << error;
  const std::string pdf = ReadFile(dir_ + "/out.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // Two form feeds separate three sheets.
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
}

TEST_F(PrintoutFolder, PngIsOnePicturePerSheet) {
  std::string error;
  ASSERT_TRUE(WritePrintout("one\ftwo", dir_ + "/out.png", error)) << error;
  PngImage first, second;
  ASSERT_TRUE(ReadPng(dir_ + "/out.png", first));
  ASSERT_TRUE(ReadPng(dir_ + "/out-2.png", second));
  // The first sheet keeps the plain name and numbering starts with -2, so two sheets must not
  // produce a -3.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out-3.png"));
  // Black pixels show that the text was drawn and the sheet is not blank.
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
  // The form feed ends the sheet that the previous call began, so sheets do not depend on how the
  // text is split into calls.
  EXPECT_TRUE(port.Send("\fsecond"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/job.png"));
  port.Finish();
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/job.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/job-2.png"));
}

}  // namespace
