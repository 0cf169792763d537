#include "paper/printout_file.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "display/png_writer.h"
#include "paper/paper.h"
#include "paper/sheet_raster.h"

namespace {

constexpr double kPointsPerInch = 72;

// The sheet's ink as a mask of one bit a pixel, set where the sheet has ink (cairo packs
// the pixels of a row into 32-bit words, the first pixel in the word's lowest bit on
// little-endian machines and its highest on big-endian ones).
cairo_surface_t* InkMask(const Sheet& sheet) {
  const int width = SheetPixelWidth(kPrintoutDpi), height = SheetPixelHeight(kPrintoutDpi);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) return mask;
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::memset(data, 0, static_cast<std::size_t>(stride) * height);
  const bool bigEndian = std::endian::native == std::endian::big;
  for (const InkRect& r : sheet.ink) {
    const PixelBox box = PixelsOf(r, kPrintoutDpi, width, height);
    for (int y = box.y0; y < box.y1; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (int x = box.x0; x < box.x1; ++x)
        row[x / 32] |= bigEndian ? 0x80000000u >> (x % 32) : 1u << (x % 32);
    }
  }
  cairo_surface_mark_dirty(mask);
  return mask;
}

void DrawSheet(cairo_t* cr, const Sheet& sheet) {
  if (sheet.ink.empty()) return;  // a blank page
  cairo_surface_t* mask = InkMask(sheet);
  cairo_save(cr);
  cairo_scale(cr, kPointsPerInch / kPrintoutDpi, kPointsPerInch / kPrintoutDpi);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

// cairo's own file output does not notice a failed write: the PDF goes through ours.
cairo_status_t WriteToFile(void* file, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// One page a sheet, each drawn and handed to cairo as the printer finishes it.
bool WritePdf(const std::string& bytes, const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
      WriteToFile, file, paper::kWidth * kPointsPerInch, paper::kHeight * kPointsPerInch);
  cairo_t* cr = cairo_create(pdf);
  PrintSheetBySheet(bytes, [cr](const Sheet& sheet) {
    DrawSheet(cr, sheet);
    cairo_show_page(cr);
  });
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  const bool closed = std::fflush(file) == 0 && std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !closed) status = CAIRO_STATUS_WRITE_ERROR;
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + path + ": " + cairo_status_to_string(status);
  return false;
}

bool WritePngSheet(const Sheet& sheet, const std::string& path, std::string& error) {
  const GreyPicture picture = RasterizeSheet(sheet);
  std::vector<Byte> rgb(picture.pixels.size() * 3);
  for (std::size_t p = 0; p < picture.pixels.size(); ++p)
    std::memset(&rgb[3 * p], picture.pixels[p], 3);
  return WritePng(path, picture.width, picture.height, rgb, error);
}

// One picture a sheet, written as the printer finishes it; a blank sheet is a copy of the
// first blank one written.
bool WritePngSheets(const std::string& bytes, const std::string& path, std::string& error) {
  int n = 0;
  std::string blank;
  bool ok = true;
  PrintSheetBySheet(bytes, [&](const Sheet& sheet) {
    const std::string name = SheetPngPath(path, ++n);
    if (!ok) return;
    if (sheet.ink.empty() && !blank.empty()) {
      std::error_code failed;
      std::filesystem::copy_file(blank, name, std::filesystem::copy_options::overwrite_existing,
                                 failed);
      if (!failed) return;
    }
    ok = WritePngSheet(sheet, name, error);
    if (ok && sheet.ink.empty()) blank = name;
  });
  return ok;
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
  return kind == "pdf" ? WritePdf(bytes, path, error) : WritePngSheets(bytes, path, error);
}
