// Standard output of a batch fit: every write and the final flush are checked, and a
// report or JSON that was lost ends the run with its own exit status, kExitOutputLost.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Output {
  std::FILE* file;
  bool failed = false;
  int error = 0;  // errno of the first failure
  void Put(const std::string& text);
  // Flushes what is buffered; false when anything written is lost.
  bool Finish();
};

// Report lines (CP437) each ended by CR LF, as UTF-8 when the output is a terminal.
void WriteLines(const std::vector<std::string>& lines, Output& out);

// The exit code once the output is written: code, or kExitOutputLost with a message to err.
int Finished(Output& out, std::FILE* err, int code);
