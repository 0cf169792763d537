/*
 * Checks the image size, then encodes the pixels through libpng into a file that WritePng owns.
 * The handle lives outside the function that libpng jumps back into, so an encoding error still
 * reaches its closer.
 */
#include "display/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// libpng reports errors by longjmp; this keeps the setjmp frame free of C++ objects.
bool WriteRows(std::FILE* file, int width, int height, const Byte* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A null info skips setjmp; any later libpng error lands here a second time. Both pointers are
  // set before setjmp and unchanged after it, so they are still valid to destroy.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Widened before multiplying, as the offset can exceed an int: row 30000 of a 30000-wide image
    // starts at byte 2,700,000,000.
    png_write_row(png, rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<Byte>& rgb,
              std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    error = "image size does not match its pixels";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  // Buffered bytes can still fail at the flush or close, so both count. release() keeps FileCloser
  // from closing twice; after an earlier failure it still closes the file.
  if (!WriteRows(file.get(), width, height, rgb.data()) || std::fflush(file.get()) != 0 ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
