// Fuzz target: the options file reader. Whatever a file holds, the options read from it
// must come back unchanged when saved and read again.
#include "fuzz_target.h"
#include "program/options.h"

namespace {

std::string SavedText(const OptionSet& options) {
  std::string text;
  for (const std::string& line : OptionsFileLines(options)) text += line + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TextReader file = TextReader::FromText(FuzzText(data, size));
  OptionSet read;
  ReadOptionsText(file, read);
  FUZZ_CHECK(read.PrinterType >= 1 && read.PrinterType <= 4);
  FUZZ_CHECK(read.HomeDirectory.size() <= 80 && read.DataFileName.size() <= 255);

  TextReader saved = TextReader::FromText(SavedText(read));
  OptionSet back;
  ReadOptionsText(saved, back);
  FUZZ_CHECK(OptionsFileLines(back) == OptionsFileLines(read));
  return 0;
}
