// The log file: chosen once at start-up and kept open until the program ends; every
// report, load and save is noted in it while LogOpen is true.
#pragma once

#include <string>

// Asks for the log file's name; leaves LogOpen true with an empty log file created, or
// LogOpen and automatic logging false after Esc. A later write to the log that fails
// shows " Cannot write the log file !!!  Logging stopped. " and ends logging.
void ChooseLogFile();

// Asks " File already exist !   Overwrite ?  (y/n) " when the file exists: true when
// the name may be written (no file, or the user answered yes).
bool ConfirmOverwrite(const std::string& name);
