// The cairo functions the PDF printout calls, loaded from libcairo when first used instead
// of linked, so that only a run that writes a PDF loads cairo and the libraries it brings.
// Without the library objects are null, statuses say CAIRO_STATUS_NULL_POINTER, and
// cairo_status_to_string says why.
#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/shared_library.h"

namespace {

// The soname carries cairo's ABI number, 2, which has to agree with the headers included above:
// the function types used for the calls come from them.
constexpr const char* kCairoLibrary = "libcairo.so.2";

}  // namespace

// Takes the return type, the function's name, the value to return without the library, then the
// parameters and the arguments. Those last two stay in parentheses so that their commas don't
// split them into further macro arguments. A void function passes void() as its value.
#define QUORVIX_FROM_CAIRO(...) QUORVIX_FORWARD(kCairoLibrary, __VA_ARGS__)

// Has the name, signature and C linkage that cairo.h declares, so callers include the usual header
// and link to this definition.
extern "C" const char* cairo_status_to_string(cairo_status_t status) {
  // Looked up on the first call only, and the language makes that initialization safe between
  // threads. A null result is kept as well, so a failed lookup is not repeated here.
  static const auto function =
      LibraryFunction<const char* (*)(cairo_status_t)>(kCairoLibrary, "cairo_status_to_string");
  // The status is ignored without the library. WritePdf puts this text after "cannot write <path>:
  // ", so the user reads the real cause instead of a null pointer status.
  return function ? function(status) : "the cairo library (libcairo.so.2) cannot be loaded";
}

// The fallback values let a whole drawing sequence run through without the library: a null surface
// gives a null context, the void calls do nothing, and cairo_surface_status reports an error at
// the end. InkMask depends on that status too, since it returns on it before clearing the pixels,
// whose address would be null.
QUORVIX_FROM_CAIRO(cairo_surface_t*, cairo_image_surface_create, nullptr,
                   (cairo_format_t format, int width, int height), (format, width, height))
QUORVIX_FROM_CAIRO(unsigned char*, cairo_image_surface_get_data, nullptr,
                   (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(int, cairo_image_surface_get_stride, 0, (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(cairo_surface_t*, cairo_pdf_surface_create_for_stream, nullptr,
                   (cairo_write_func_t write, void* closure, double width, double height),
                   (write, closure, width, height))
QUORVIX_FROM_CAIRO(cairo_status_t, cairo_surface_status, CAIRO_STATUS_NULL_POINTER,
                   (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(void, cairo_surface_flush, void(), (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(void, cairo_surface_mark_dirty, void(), (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(void, cairo_surface_finish, void(), (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(void, cairo_surface_destroy, void(), (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(cairo_t*, cairo_create, nullptr, (cairo_surface_t * target), (target))
QUORVIX_FROM_CAIRO(void, cairo_destroy, void(), (cairo_t * cr), (cr))
QUORVIX_FROM_CAIRO(void, cairo_save, void(), (cairo_t * cr), (cr))
QUORVIX_FROM_CAIRO(void, cairo_restore, void(), (cairo_t * cr), (cr))
QUORVIX_FROM_CAIRO(void, cairo_scale, void(), (cairo_t * cr, double sx, double sy), (cr, sx, sy))
QUORVIX_FROM_CAIRO(void, cairo_set_source_rgb, void(),
                   (cairo_t * cr, double red, double green, double blue), (cr, red, green, blue))
QUORVIX_FROM_CAIRO(cairo_pattern_t*, cairo_pattern_create_for_surface, nullptr,
                   (cairo_surface_t * surface), (surface))
QUORVIX_FROM_CAIRO(void, cairo_pattern_set_filter, void(),
                   (cairo_pattern_t * pattern, cairo_filter_t filter), (pattern, filter))
QUORVIX_FROM_CAIRO(void, cairo_pattern_destroy, void(), (cairo_pattern_t * pattern), (pattern))
QUORVIX_FROM_CAIRO(void, cairo_mask, void(), (cairo_t * cr, cairo_pattern_t* pattern),
                   (cr, pattern))
QUORVIX_FROM_CAIRO(void, cairo_show_page, void(), (cairo_t * cr), (cr))
