// Fuzz target: what the terminal sends, as keys and as replies to the start-up queries.
// Keys read in two pieces (a cut-off sequence left for later, then the rest once no more
// bytes come) must be the keys of reading everything at once.
#include "fuzz_target.h"
#include "terminal/key_parser.h"
#include "terminal/terminal_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = FuzzText(data, size);
  const ParsedKeys whole = ParseTerminalKeys(input, true);
  FUZZ_CHECK(whole.used == input.size());
  const ParsedKeys first = ParseTerminalKeys(input, false);
  FUZZ_CHECK(first.used <= input.size());
  const ParsedKeys rest = ParseTerminalKeys(std::string_view(input).substr(first.used), true);
  FUZZ_CHECK(first.keys + rest.keys == whole.keys);

  const TerminalReplies replies = ParseTerminalReplies(input);
  FUZZ_CHECK(replies.cellWidth >= 0 && replies.cellHeight >= 0);
  FUZZ_CHECK(replies.areaWidth >= 0 && replies.areaHeight >= 0);
  FUZZ_CHECK(replies.other.size() <= input.size());
  return 0;
}
