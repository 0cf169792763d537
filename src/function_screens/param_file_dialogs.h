// Parameter files on screen: the dialogues behind "Save param." and "Load param.", the
// quiet load that follows the choice of a function, and the values of the plot's additional
// functions. Saving and loading themselves are model/param_file.h, with its faults.
#pragma once

#include <string>

#include "state/evaluator.h"

// Asks for a name (ParFileName), confirms an overwrite and writes the table.
void SaveParamFile();
// Loads ParFileName (quiet: just after a function was chosen) or asks for a file (not
// quiet, or the quiet file is missing); a file written for another function is alerted
// and loaded all the same. A load that was asked for opens the parameter editor after.
void LoadParamFile(bool quiet);
// Reads the values of slots 1..rowCount-1 of fileName into values for the plot's
// additional function named by letter. The file must exist and have been written for a
// function whose title contains functionTitle or is contained in it; otherwise the alert
// is shown, values is unchanged and the result is false.
bool ReadMoreFunctionParams(const std::string& fileName, char letter,
                            const std::string& functionTitle, int rowCount, ParamVector& values);
