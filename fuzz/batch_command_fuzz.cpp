// Fuzz target: `quorvix fit`'s command line and data. The input is the arguments after
// "fit", each ended by a NUL byte, then the data file. The run happens in a scratch folder
// of its own (the drive root too) and reads and writes nothing outside it: the data file
// stands in for the first argument that is no option and for any name that leads out of
// the folder ("/...", "..", "-" for standard input), whatever --save-par names is written
// as "saved.par", and the limits are kept small so that every input is quick. The run must
// end with one of its exit codes, with the JSON object or the report when it fitted.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/batch_fit.h"
#include "fuzz_target.h"

namespace {

constexpr std::size_t kMaxArguments = 24, kMaxDataBytes = 4000;
constexpr int kMaxLimit = 20;

// The scratch folder, made once; it is the drive root of DOS paths too.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvix-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    setenv("QUORVIX_ROOT", pattern.c_str(), 1);
    setenv("QUORVIX_DATA", QUORVIX_SOURCE_DIR "/share/quorvix", 1);
    static const std::string made = pattern;  // outlives the removal at exit
    std::atexit([] { std::filesystem::remove_all(made); });
    return pattern;
  }();
  return folder;
}

std::string InFolder(const std::string& name) { return Folder() + "/" + name; }

// A limit as the option would take it, cut to kMaxLimit; other text as it is.
std::string SmallLimits(const std::string& value) {
  std::string out, number;
  const auto flush = [&] {
    if (!number.empty()) out += std::to_string(std::min(std::atoi(number.c_str()), kMaxLimit));
    number.clear();
  };
  for (const char c : value) {
    if (c >= '0' && c <= '9' && number.size() < 6) {
      number += c;
    } else {
      flush();
      if (c < '0' || c > '9') out += c;
    }
  }
  flush();
  return out;
}

std::vector<std::string> Arguments(const std::string& text, std::size_t& dataFrom) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t end;
       args.size() < kMaxArguments && (end = text.find('\0', start)) != std::string::npos;
       start = end + 1) {
    args.push_back(text.substr(start, end - start));
  }
  dataFrom = start;
  bool dataNamed = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool valued = i > 0 && (args[i - 1] == "--limit" || args[i - 1] == "--limits");
    if (valued) args[i] = SmallLimits(args[i]);
    if (args[i] == "-" || args[i].rfind('/', 0) == 0 || args[i].find("..") != std::string::npos)
      args[i] = InFolder("data.dat");
    if (i > 0 && args[i - 1] == "--save-par") args[i] = InFolder("saved.par");
    if (!dataNamed && !args[i].empty() && args[i][0] != '-' &&
        (i == 0 || args[i - 1].rfind("--", 0) != 0)) {
      args[i] = InFolder("data.dat");
      dataNamed = true;
    }
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t dataFrom = 0;
  const std::string text = FuzzText(data, size);
  const std::vector<std::string> args = Arguments(text, dataFrom);
  std::ofstream(InFolder("data.dat"), std::ios::binary) << text.substr(dataFrom, kMaxDataBytes);
  char* outText = nullptr;
  std::size_t outSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = std::fopen("/dev/null", "w");
  FUZZ_CHECK(out && err);
  const int code = RunBatchFit(args, out, err);
  std::fclose(out);
  std::fclose(err);
  const std::string written(outText, outSize);
  std::free(outText);
  FUZZ_CHECK(code >= kExitConverged && code <= kExitModelFault);
  const bool fitted = code == kExitConverged || code == kExitNotConverged;
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
  if (fitted && !help)
    FUZZ_CHECK(json ? written.rfind("{\"converged\": ", 0) == 0
                    : written.find("\r\n") != std::string::npos);
  if (fitted && !help) FUZZ_CHECK(!written.empty());
  if (!fitted) FUZZ_CHECK(written.empty());
  return 0;
}
