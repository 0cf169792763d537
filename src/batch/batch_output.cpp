/*
 * Writes a report to a stdio stream and remembers the first failure: after it Put writes nothing
 * more, and Finished swaps the exit code for kExitOutputLost.
 */
#include "batch/batch_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/batch_fit.h"
#include "text/cp437.h"

void Output::Put(const std::string& text) {
  if (failed) return;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    failed = true;
    error = errno;
  }
}

bool Output::Finish() {
  // Buffered text may fail only when it is flushed, so successful Puts alone do not prove it was
  // written.
  if (!failed && (std::fflush(file) != 0 || std::ferror(file) != 0)) {
    failed = true;
    error = errno;
  }
  return !failed;
}

void WriteLines(const std::vector<std::string>& lines, Output& out) {
  const bool terminal = isatty(fileno(out.file)) != 0;
  for (const std::string& line : lines) out.Put((terminal ? Cp437ToUtf8(line) : line) + "\r\n");
}

int Finished(Output& out, std::FILE* err, int code) {
  if (out.Finish()) return code;
  std::fprintf(err, "quorvix fit: standard output: cannot be written (%s)\n",
               std::strerror(out.error));
  return kExitOutputLost;
}
