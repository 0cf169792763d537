#include "paper/printout_file.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "display/png_writer.h"
#include "paper/paper.h"
#include "paper/sheet_raster.h"

namespace {

constexpr double kPointsPerInch = 72;

// The sheet's ink as an alpha mask: opaque where the picture has ink.
cairo_surface_t* InkMask(const GreyPicture& picture) {
  cairo_surface_t* mask =
      cairo_image_surface_create(CAIRO_FORMAT_A8, picture.width, picture.height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) return mask;
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) data[y * stride + x] = 255 - picture.At(x, y);
  }
  cairo_surface_mark_dirty(mask);
  return mask;
}

bool WritePdf(const std::vector<Sheet>& sheets, const std::string& path, std::string& error) {
  cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), paper::kWidth * kPointsPerInch,
                                                  paper::kHeight * kPointsPerInch);
  cairo_t* cr = cairo_create(pdf);
  for (const Sheet& sheet : sheets) {
    cairo_surface_t* mask = InkMask(RasterizeSheet(sheet));
    cairo_save(cr);
    cairo_scale(cr, kPointsPerInch / kPrintoutDpi, kPointsPerInch / kPrintoutDpi);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + path + ": " + cairo_status_to_string(status);
  return false;
}

bool WritePngSheets(const std::vector<Sheet>& sheets, const std::string& path, std::string& error) {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const GreyPicture picture = RasterizeSheet(sheets[i]);
    std::vector<Byte> rgb(picture.pixels.size() * 3);
    for (std::size_t p = 0; p < picture.pixels.size(); ++p) {
      std::memset(&rgb[3 * p], picture.pixels[p], 3);
    }
    if (!WritePng(SheetPngPath(path, static_cast<int>(i) + 1), picture.width, picture.height, rgb,
                  error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string PrintoutKind(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == "pdf" || ext == "png" ? ext : std::string();
}

std::string SheetPngPath(const std::string& path, int n) {
  if (n == 1) return path;
  const std::size_t dot = path.find_last_of('.');
  return path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
}

bool WritePrintout(const std::string& bytes, const std::string& path, std::string& error) {
  const std::string kind = PrintoutKind(path);
  if (kind.empty()) {
    error = "a printout is written as .pdf or .png, not " + path;
    return false;
  }
  const std::vector<Sheet> sheets = PrintOnPaper(bytes);
  return kind == "pdf" ? WritePdf(sheets, path, error) : WritePngSheets(sheets, path, error);
}
