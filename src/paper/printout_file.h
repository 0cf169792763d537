// Printouts people can look at: the sheets that printer bytes fill (printout/paper.h),
// written as a PDF document of one page per sheet (with cairo), or as PNG pictures, one
// per sheet, at kPrintoutDpi: sheet 1 in the named file, sheet n > 1 in "<stem>-n.png".
#pragma once

#include <string>
#include <vector>

// The file kind a name asks for by its extension (any case): "pdf", "png", or "" for
// neither.
std::string PrintoutKind(const std::string& path);

// The PNG file of sheet n (from 1) of a printout named `path`.
std::string SheetPngPath(const std::string& path, int n);

// Writes the printout of `bytes` to `path` (a PDF or PNG name). False with a message when
// the name has another extension or the file cannot be written.
bool WritePrintout(const std::string& bytes, const std::string& path, std::string& error);
