// Fuzz target: the page printer's input. The bytes go to a page printer writing a PDF in a
// scratch folder, in prints split at every byte 0xFF (which the printer then never sees);
// once the printer has finished, the file must hold one page for each sheet of the bytes.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_target.h"
#include "paper/page_printer.h"
#include "paper/paper.h"

namespace {

constexpr std::size_t kMaxBytes = 3000;  // a few sheets of 360 dpi pictures each

const std::string& PdfPath() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvix-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    static const std::string folder = pattern;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return pattern + "/printout.pdf";
  }();
  return path;
}

// The number after the document's "/Count", or -1.
int PageCount(const std::string& pdf) {
  const std::size_t at = pdf.find("/Count ");
  return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = FuzzText(data, std::min(size, kMaxBytes));
  std::filesystem::remove(PdfPath());
  std::string printed;
  {
    PagePrinterPort port(PdfPath());
    std::size_t start = 0;
    for (std::size_t end = text.find('\xFF');; end = text.find('\xFF', start)) {
      const std::string print = text.substr(start, end - start);
      FUZZ_CHECK(port.Send(print));
      printed += print;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    port.Finish();
  }
  std::ifstream in(PdfPath(), std::ios::binary);
  const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (printed.empty()) return 0;  // nothing printed: nothing written
  const int sheets = PrintSheetBySheet(printed, [](const Sheet&) {});
  FUZZ_CHECK(pdf.rfind("%PDF-", 0) == 0);
  FUZZ_CHECK(PageCount(pdf) == sheets);
  return 0;
}
