// Parameter files of the running program: loading one into the current function's table
// and saving the table. A save writes a new file that replaces the old one only when it is
// complete; a load whose file cannot be read to its end leaves the table and Title as they
// were and raises the fault (2 for a file that cannot be read, 106 for a bad number, 100
// for a file that ends too early).
#pragma once

#include <string>

#include "model/param_file_reader.h"

// A parameter file as read: its lines and the title of the function it was written for.
struct ParamFileText {
  FileLines Lines;
  std::string StoredTitle;
};
ParamFileText ReadParamFileText(const std::string& path);
// True when the file was written for a function whose title contains title or is
// contained in it.
bool WrittenFor(const ParamFileText& file, const std::string& title);
// Reads the file into Params() and Title for the current function's rows, and notes the
// load in the log.
void LoadParamTable(const ParamFileText& file, const std::string& path);

// Writes the running program's table to the file, replacing it only when complete.
void WriteParamFile(const std::string& name);
// WriteParamFile, and the save noted in the log.
void SaveParamTable(const std::string& name);
