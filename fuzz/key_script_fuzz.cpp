// Fuzz target: key scripts. A script either parses into keys in PC form (one byte, or 0
// and a scan code) and dumps, or is refused with a message.
#include "fuzz_target.h"
#include "headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!ParseKeyScript(FuzzText(data, size), items, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(items.size() <= size);
  for (const ScriptItem& item : items) {
    if (item.kind != ScriptItemKind::Key) {
      FUZZ_CHECK(item.bytes.empty());
      continue;
    }
    FUZZ_CHECK(item.bytes.size() == 1 || (item.bytes.size() == 2 && item.bytes[0] == 0));
  }
  return 0;
}
