/*
 * Draws on a canvas, dumps it to a test printer and decodes the captured bytes back into an
 * InkPage, which must equal the pixels read from the canvas. The canvas and printer are reached
 * through the global Sys(), so a test that puts in its own must put the fixture's back before its
 * local object dies. Start or EnterGraphics comes before drawing. The last tests make the printer
 * fail and check what was sent up to then.
 */
#include "hardcopy/graphics_dump.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "display/graph.h"
#include "graphics/graph_mode.h"
#include "graphics/world_window.h"
#include "hardcopy/dump_decoder.h"
#include "hardcopy/page_dump.h"
#include "hardcopy/picture_page.h"
#include "platform/fault.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace {

// A printer that takes `accepted` sequences and then reports an error.
class FailingPrinter : public PrinterPort {
 public:
  explicit FailingPrinter(int accepted) : left_(accepted) {}
  // Counts the failing attempts too, while printed keeps just the accepted bytes. With accepted =
  // 5, calls one to five succeed and the sixth returns false, as do later ones.
  bool Send(const std::string& bytes) override {
    ++calls;
    if (left_-- <= 0) return false;
    printed += bytes;
    return true;
  }
  std::string printed;
  int calls = 0;

 private:
  int left_;
};

class GraphicsDumpTest : public ::testing::Test {
 protected:
  GraphicsDumpTest() {
    unsetenv("QUORVIX_ADAPTER");
    Sys().graph = &canvas;
    WorldWindows() = WorldWindow{};
  }
  // The body runs before the members are destroyed, so the global pointer is cleared while canvas
  // still exists.
  ~GraphicsDumpTest() override {
    Sys().graph = nullptr;
    unsetenv("QUORVIX_ADAPTER");
  }

  void Start(int driver, int mode) { canvas.InitGraph(driver, mode, ""); }

  // The whole screen of a page as ink, column 0 and row 0 included.
  InkPage ScreenOf(int page) const {
    InkPage ink(canvas.GetMaxX() + 1, canvas.GetMaxY() + 1);
    for (int y = 0; y < ink.Height(); ++y) {
      // Any colour but 0 counts as ink, so the dump is compared without regard to colour.
      for (int x = 0; x < ink.Width(); ++x) ink.Set(x, y, canvas.PagePixel(page, x, y) != 0);
    }
    return ink;
  }

  // Decoding also reports format errors as test failures. It expects exactly one dump in the
  // captured bytes, so loops clear them before each run.
  InkPage Printed(Integer type) const {
    return DumpDecoder(type, platform.printer.printed, canvas.GetMaxX() + 1, canvas.GetMaxY() + 1)
        .Decode();
  }

  // A frame at the screen's edges, a diagonal and a filled block, in several colours.
  void DrawPicture() {
    // With the viewport on the whole screen, the frame inks the outermost rows and columns, where
    // an off-by-one in the dump would show.
    canvas.SetViewPort(0, 0, canvas.GetMaxX(), canvas.GetMaxY(), true);
    canvas.SetColor(1);
    canvas.Rectangle(0, 0, canvas.GetMaxX(), canvas.GetMaxY());
    canvas.SetColor(canvas.GetMaxColor());
    canvas.Line(10, 20, 300, 310);
    canvas.Bar(400, 100, 450, 130);
  }

  TestPlatform platform;
  GraphicsCanvas canvas;
};

TEST_F(GraphicsDumpTest, VgaPageIsPrintedWholeInEveryType) {
  Start(bgi::kVGA, 2);
  DrawPicture();
  for (Integer type : {1, 2, 3, 4}) {
    SCOPED_TRACE("type " + std::to_string(type));
    platform.printer.printed.clear();
    DumpGraphics(type, 0);
    EXPECT_EQ(PageText(Printed(type)), PageText(ScreenOf(0)));
    // The decoder checks what the bytes print; this checks that DumpGraphics sends the same bytes
    // as DumpPageBytes gives for that page.
    EXPECT_EQ(platform.printer.printed, DumpPageBytes(type, ScreenOf(0)));
  }
}

TEST_F(GraphicsDumpTest, HerculesPrintsTheGivenPageAndLeavesItActive) {
  Start(bgi::kHercMono, 0);
  canvas.SetActivePage(0);
  canvas.Bar(10, 10, 100, 50);
  canvas.SetActivePage(1);
  canvas.Line(0, 347, 719, 0);
  // Page 0 is made active again so that finding page 1 active afterwards can only come from the
  // dump.
  canvas.SetActivePage(0);
  DumpGraphics(4, 1);
  EXPECT_EQ(canvas.ActivePage(), 1);
  EXPECT_EQ(PageText(Printed(4)), PageText(ScreenOf(1)));
  // If both pages held the same picture, the comparison above could not tell which one was
  // printed.
  EXPECT_NE(PageText(ScreenOf(1)), PageText(ScreenOf(0)));
}

TEST_F(GraphicsDumpTest, PicturePageIsOneOnHerculesAndZeroOtherwise) {
  State().GraphDriver = bgi::kHercMono;
  EXPECT_EQ(PicturePage(), 1);
  State().GraphDriver = bgi::kVGA;
  EXPECT_EQ(PicturePage(), 0);
}

// A plot screen draws on the page graphics mode makes active; that is the page printed.
TEST_F(GraphicsDumpTest, PlotDrawnInGraphicsModeIsThePicturePage) {
  for (const char* adapter : {"vga", "hercules"}) {
    SCOPED_TRACE(adapter);
    setenv("QUORVIX_ADAPTER", adapter, 1);
    GraphicsCanvas fresh;
    // fresh lives for one pass of the loop, so the global pointer goes back to canvas at the end
    // of the body.
    Sys().graph = &fresh;
    State() = ProgramState();
    EnterGraphics();
    fresh.Rectangle(20, 30, 200, 100);
    EXPECT_EQ(PicturePage(), fresh.ActivePage());
    platform.printer.printed.clear();
    DumpGraphics(3, PicturePage());
    const InkPage printed =
        DumpDecoder(3, platform.printer.printed, fresh.GetMaxX() + 1, fresh.GetMaxY() + 1).Decode();
    EXPECT_TRUE(printed.Ink(21, 31));  // the viewport starts at (1, 1)
    EXPECT_TRUE(printed.Ink(201, 101));
    EXPECT_FALSE(printed.Ink(100, 60));
    Sys().graph = &canvas;
  }
}

TEST_F(GraphicsDumpTest, PrinterNotReadyIsFault160) {
  Start(bgi::kVGA, 2);
  DrawPicture();
  platform.printer.ready = false;
  try {
    DumpGraphics(1, 0);
    FAIL() << "the dump went on without a printer";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kPrinterNotReady);
  }
  // Not even the start sequence may count as printed.
  EXPECT_TRUE(platform.printer.printed.empty());
}

TEST_F(GraphicsDumpTest, PrinterErrorStopsTheDumpAtOnce) {
  Start(bgi::kVGA, 2);
  DrawPicture();
  FailingPrinter printer(5);
  Sys().printer = &printer;
  EXPECT_THROW(DumpGraphics(2, 0), RunTimeFault);
  EXPECT_EQ(printer.calls, 6);  // nothing is tried after the failing sequence
  const std::string whole = DumpPageBytes(2, ScreenOf(0));
  // The accepted bytes must be an unbroken beginning of the full dump, with nothing skipped or
  // reordered.
  EXPECT_EQ(whole.compare(0, printer.printed.size(), printer.printed), 0);
  EXPECT_LT(printer.printed.size(), whole.size());
  Sys().printer = &platform.printer;
}

}  // namespace
