// `quorvix fit DATA... [options]`: fits with the program's engine and no screen, one for
// each data file (several in processes of their own, batch/many_fits.h). Reads the data
// as a full-precision table, takes the model from the catalogue or a formula, the
// parameter table from a parameter file (the function's installed default when none is
// given; for a formula without one, the reset table with the parameters the formula does
// not use fixed), applies --set/--fix/--free, runs the method, and writes the final values
// report as the log file gets it (UTF-8 when out is a terminal) or one JSON object.
// Exit codes: 0 converged, 1 not converged, 2 bad usage or input (the message names the
// file, line or option), 3 an arithmetic fault in the model (its code and the parameters),
// 4 the report, JSON or usage could not be written to out (a full disk, a closed output);
// several files: the highest of their statuses.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

constexpr int kExitConverged = 0;
constexpr int kExitNotConverged = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitModelFault = 3;
constexpr int kExitOutputLost = 4;

// args: the arguments after "fit". Messages go to err, the report or JSON to out.
int RunBatchFit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
