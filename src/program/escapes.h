// Small commands of the shell: the command shell escape, Quit's question, and the
// message a run-time fault shows before the program goes on at its recovery point.
#pragma once

#include <string>

#include "platform/types.h"

void RunShell();
void ConfirmQuit();
void ShowFatalError(Word code);
// The row-25 text of a fault: " PRINTER NOT READY !!! " or the numeric error line.
std::string FatalErrorText(Word code);
