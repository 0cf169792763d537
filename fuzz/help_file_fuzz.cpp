// Fuzz target: the help file reader. The first two bytes are the section and the letter
// asked for; the rest is the file.
#include "fuzz_target.h"
#include "ui/help.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  TextReader file = TextReader::FromText(FuzzText(data + 2, size - 2));
  const auto text = FindHelpText(file, static_cast<char>(data[0]), static_cast<char>(data[1]));
  if (text) FUZZ_CHECK(text->size() < size);
  return 0;
}
