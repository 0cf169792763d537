// Which faults are the model's: RunBatchFit in this process, with a fault raised as the
// fit begins (through the hook the fit driver calls before packing). Only arithmetic is
// the model's fault (exit 3, its code and the parameters); a break or a read error is the
// run's (exit 2, the fault named).
#include <gtest/gtest.h>

#include <cstdio>

#include "batch/batch_fit.h"
#include "batch_process.h"
#include "fit/objective.h"
#include "platform/fault.h"

namespace {

Word gRaised = 0;
void RaiseTheFault() { RaiseFault(gRaised); }

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(RunBatchFit, OnlyAnArithmeticFaultIsTheModelsAndGivesExitCode3) {
  FitFolder folder;
  folder.Write("line.dat", "0 1 0 0.1\r\n1 3 0 0.1\r\n2 5 0 0.1\r\n3 7 0 0.1\r\n");
  const struct {
    Word code;
    int exit;
    const char* message;
  } cases[] = {
      {fault::kBreak, kExitBadInput, "quorvix fit: run-time fault 255"},
      {fault::kReadError, kExitBadInput, "quorvix fit: run-time fault 100"},
      {fault::kDivisionByZero, kExitModelFault, "arithmetic fault 200 (division by zero)"},
  };
  for (const auto& c : cases) {
    gRaised = c.code;
    BeforeFitHook = RaiseTheFault;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int exit =
        RunBatchFit({folder.Path("line.dat"), "--formula", "A+B*X", "--set", "A=0,B=1"}, out, err);
    BeforeFitHook = NoFitHook;
    const std::string message = ReadBack(err);
    EXPECT_EQ(exit, c.exit) << c.code << ": " << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.exit == kExitBadInput) {
      EXPECT_EQ(message.find("in the model"), std::string::npos) << message;
    }
    EXPECT_EQ(ReadBack(out), "") << c.code;
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
