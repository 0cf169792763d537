// Fuzz target: the batch's data table reader. The first byte picks the columns, the y
// errors and the line range; the rest is the file.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "data/data_table.h"
#include "fuzz_target.h"
#include "platform/fault.h"

namespace {

bool AllFinite(const std::vector<Extended>& values) {
  return std::all_of(values.begin(), values.end(), [](Extended v) { return std::isfinite(v); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  DataTableSettings settings;
  settings.XColumns = {static_cast<Integer>(data[0] & 3)};
  if (data[0] & 0x20) settings.XColumns.push_back(5);
  settings.YColumn = static_cast<Integer>(1 + (data[0] >> 2 & 3));
  settings.XErrorColumn = static_cast<Integer>(data[0] >> 4 & 1 ? 0 : 3);
  settings.YErrors = static_cast<YErrorSource>((data[0] >> 6 & 1) + (data[0] >> 5 & 1));
  settings.ConstantYError = 0.5L;
  settings.FirstLine = static_cast<Integer>(1 + (data[0] >> 7));
  settings.LastLine = static_cast<Integer>(data[0] & 0x40 ? 0 : 3);
  std::istringstream in(FuzzText(data + 1, size - 1));
  try {
    DataTable table = ReadDataTable(in, settings);
    const std::size_t n = table.Count();
    FUZZ_CHECK(n <= size && table.X.size() == settings.XColumns.size());
    for (const auto& x : table.X) FUZZ_CHECK(x.size() == n && AllFinite(x));
    FUZZ_CHECK(table.XError.size() == n && table.YError.size() == n);
    FUZZ_CHECK(AllFinite(table.Y) && AllFinite(table.XError) && AllFinite(table.YError));
    FUZZ_CHECK(table.SkippedLines >= 0 && static_cast<std::size_t>(table.SkippedLines) <= size);
    FUZZ_CHECK((table.SkippedLines == 0) == (table.FirstSkippedLine == 0));
    if (settings.LastLine != 0) FUZZ_CHECK(n <= 3);
    const std::size_t removed = KeepPositiveYErrors(table);
    FUZZ_CHECK(removed + table.Count() == n);
    for (const Extended e : table.YError) FUZZ_CHECK(e > 0);
  } catch (const RunTimeFault&) {
    // a reader fault is the program's own answer to a bad stream
  }
  return 0;
}
