// Fuzz target: the data file reader. The first byte picks the columns and the line range;
// the rest is the file.
#include <cmath>

#include "data/data_reader.h"
#include "fuzz_target.h"
#include "platform/fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  DataSet settings;
  settings.XColumn = static_cast<Integer>(data[0] & 3);
  settings.YColumn = static_cast<Integer>(1 + (data[0] >> 2 & 3));
  settings.XErrorColumn = static_cast<Integer>(data[0] >> 4 & 3);
  settings.YErrorColumn = static_cast<Integer>(data[0] >> 6 & 1 ? 0 : 4);
  settings.FirstLine = static_cast<Integer>(1 + (data[0] >> 7));
  settings.LastLine = static_cast<Integer>(data[0] & 0x40 ? 0 : 3);
  TextReader file = TextReader::FromText(FuzzText(data + 1, size - 1));
  std::size_t echoed = 0;
  try {
    const PointRead read =
        ReadDataPoints(file, settings, [&echoed](const std::string&) { ++echoed; });
    FUZZ_CHECK(read.Count >= 0 && read.Count <= kMaxDataPoints);
    if (read.outcome == ReadOutcome::kNoPoints) FUZZ_CHECK(read.Count == 0);
    for (int i = 1; i <= read.Count; ++i) {
      const RawPoint& p = read.Points[static_cast<std::size_t>(i)];
      FUZZ_CHECK(std::isfinite(p.X) && std::isfinite(p.Y));
    }
  } catch (const RunTimeFault&) {
    // a reader fault is the program's own answer to a bad file
  }
  FUZZ_CHECK(echoed <= size);
  return 0;
}
