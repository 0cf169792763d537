// Fuzz target: the parameter file reader. The first byte picks the function's slot count
// (2 to 11); the rest is the file. A fault must leave the table and title untouched.
#include "fuzz_target.h"
#include "model/param_file_reader.h"
#include "platform/fault.h"
#include "platform/files.h"

namespace {

bool SameTable(const ParamTable& a, const ParamTable& b) {
  return a.Name == b.Name && a.Free == b.Free && a.Value == b.Value && a.StartStep == b.StartStep &&
         a.Accuracy == b.Accuracy && a.LowerBound == b.LowerBound && a.UpperBound == b.UpperBound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int rowCount = 2 + data[0] % (kParamSlots - 1);
  TextReader file = TextReader::FromText(FuzzText(data + 1, size - 1));
  FileLines lines;
  while (!file.Eof()) lines.push_back(file.ReadLine());

  ParamTable table;
  ResetParamTable(table);
  const ParamTable before = table;
  std::string title = "untouched";
  try {
    ReadParamFileLines(lines, rowCount, table, title);
    FUZZ_CHECK(title.size() <= 62);
  } catch (const RunTimeFault& f) {
    FUZZ_CHECK(f.code() == fault::kReadError || f.code() == fault::kInvalidNumeric);
    FUZZ_CHECK(SameTable(table, before) && title == "untouched");
  }
  ParamVector values{};
  try {
    ReadParamFileValues(lines, rowCount, values);
  } catch (const RunTimeFault&) {
    FUZZ_CHECK(values == ParamVector{});
  }
  StoredFunctionTitle(lines);
  return 0;
}
