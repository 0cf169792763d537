#include "hardcopy/graphics_dump.h"

#include "display/graph.h"
#include "hardcopy/page_dump.h"
#include "platform/services.h"

namespace {

// The whole screen of the page, whatever the viewport: column 0 and row 0 included.
InkPage ReadInkPage(const GraphicsCanvas& canvas, int page) {
  InkPage ink(canvas.GetMaxX() + 1, canvas.GetMaxY() + 1);
  for (int y = 0; y < ink.Height(); ++y) {
    for (int x = 0; x < ink.Width(); ++x) ink.Set(x, y, canvas.PagePixel(page, x, y) != 0);
  }
  return ink;
}

}  // namespace

void DumpGraphics(Integer printerType, int page) {
  GraphicsCanvas& canvas = Graph();
  canvas.SetActivePage(page);
  const InkPage ink = ReadInkPage(canvas, canvas.ActivePage());
  DumpPage(printerType, ink, [](const std::string& bytes) { PrinterSend(bytes); });
}
