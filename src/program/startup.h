// The run of the program: initialisation, the title screen, the start-up dialogues under
// a first recovery point, the main menu under a second, and the end. A run-time fault
// under a recovery point shows its message and resumes there; without one it ends the
// program with the fault's code.
#pragma once

#include <string>

// Runs the program on the installed platform services; returns the exit code. A data file
// named on the command line replaces the options' data file name, so the start-up's READ
// DATA POINTS proposes it.
int RunProgram(bool seeded, const std::string& dataFile = {});
