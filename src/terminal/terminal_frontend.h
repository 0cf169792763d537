// The terminal frontend: runs the program in the terminal it was started from (ncursesw).
// It shows the 80x25 text grid or the graphics page, turns the terminal's keys into PC
// keys, and gives the program a real-time clock, a silent speaker and the user's command
// shell. The terminal is given back as it was found by StopTerminal, by Terminate, at
// exit, on Ctrl+Z (until fg) and on fatal or ending signals.
#pragma once

#include <string>

// Takes over the terminal and installs keyboard, clock, speaker, shell and restoreScreen
// into Sys(). False with a message when standard input or output is not a terminal or the
// terminal type is unknown; nothing is changed then.
bool StartTerminal(std::string& error);

// Restores the terminal and removes the services StartTerminal installed.
void StopTerminal();
