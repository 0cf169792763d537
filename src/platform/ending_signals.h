// Signals that end the program, and the program's own unfinished files (the new file of an
// atomic replacement, until it takes the old one's place). Whatever frontend runs, a signal
// whose default is to end the program first removes the unfinished files and then ends it
// as that signal would; a frontend that owns a terminal adds giving the terminal back. The
// file-size-limit signal is ignored: a write past the limit fails as a write error (101).
#pragma once

#include <string>
#include <vector>

// Notes and forgets a file being written. The table holds a few files; a path too long for
// it is not noted. Not for use by several threads at once.
void NoteUnfinishedFile(const std::string& path);
void ForgetUnfinishedFile(const std::string& path);
// Removes every noted file; safe inside a signal handler.
void RemoveUnfinishedFiles();

// The signals that can be caught and by default end the program (SIGXFSZ left out).
const std::vector<int>& EndingSignals();

// Ignores SIGXFSZ, and gives every ending signal a handler that removes the unfinished
// files and then ends the program by that signal.
void InstallEndingSignalHandlers();
