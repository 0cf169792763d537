// Helpers for the function selection and function array tests: environment overrides
// for the drive root and the installed data folder, a file size limit that makes a write
// fail part-way, and the fault code a piece of work ends with.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/fault.h"
#include "support/test_files.h"

namespace selection_test {

inline Word FaultOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunTimeFault& f) {
    return f.code();
  }
  return 0;
}

inline std::string SourceDataDir() {
  return (std::filesystem::path(QUORVIX_SOURCE_DIR) / "share" / "quorvix").string();
}

inline std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator{}));
}

}  // namespace selection_test
