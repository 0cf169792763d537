// Fuzz target: a printer file, the bytes a dot-matrix printer receives, as the page
// printer puts them on paper. Every sheet handed on must hold ink only where it touches the
// sheet (a rectangle across the edge goes on both sheets), the count must be the sheets
// handed on, and each sheet must rasterize.
#include "fuzz_target.h"
#include "paper/paper.h"
#include "paper/sheet_raster.h"

namespace {

constexpr int kFuzzDpi = 24;  // pictures small enough to draw every sheet of every input
constexpr double kSlack = 1e-9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int handed = 0;
  const int count = PrintSheetBySheet(FuzzText(data, size), [&handed](const Sheet& sheet) {
    ++handed;
    for (const InkRect& r : sheet.ink) {
      FUZZ_CHECK(r.y + r.height > -kSlack && r.y < paper::kHeight + kSlack);  // on the sheet
      FUZZ_CHECK(r.width >= 0 && r.height > 0 && r.x >= paper::kLeftMargin - kSlack);
    }
    const GreyPicture picture = RasterizeSheet(sheet, kFuzzDpi);
    FUZZ_CHECK(picture.pixels.size() ==
               static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  });
  FUZZ_CHECK(count == handed && count >= 1);
  FUZZ_CHECK(static_cast<std::size_t>(count) <= size + 1);
  return 0;
}
