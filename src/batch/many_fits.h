// Several data files in one run: each file is fitted in a process of its own, forked
// (from a copy of this one made before any fit ran) so that every fit starts from the same
// program state and gives what a run on that file alone gives. `workers` copies each fit
// every workers-th file, one after another, forking the fits themselves, so the cost of
// forking is spread over the processors too. Each fit's output and messages are written to
// out and err whole and in input order, the next as soon as it and every one before it
// have ended. The result is the highest exit status of the fits.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Fits one file, writing its report to out and its messages to err; returns its status.
using FitOneFile = std::function<int(const std::string& file, std::FILE* out, std::FILE* err)>;

int FitManyFiles(const std::vector<std::string>& files, const FitOneFile& fit, std::FILE* out,
                 std::FILE* err, int workers);

// The number of fits to run at once by default: the processors this process may use.
int DefaultWorkers();
