// Starting the user's command shell: the program named by $COMSPEC, else $SHELL, else
// /bin/sh (empty variables count as unset), run as that one path with no arguments, and
// waited for. Meanwhile the break and quit keys belong to the shell, not to this program.
// A shell that cannot be started is not reported: nothing happens.
#pragma once

#include <string>

// The path of the shell for the given values of COMSPEC and SHELL (null when unset).
std::string ShellProgram(const char* comspec, const char* shell);

// Runs ShellProgram of the environment and waits until it ends.
void RunCommandShell();

// In a child process before it starts another program: the default action back for every
// signal this program handles or ignores, and none blocked.
void ResetSignalsForChild();
