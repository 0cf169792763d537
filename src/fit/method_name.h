// The name of a fit method as screens and reports print it: the 10-character text of
// MethodCode 1 Complex, 5 Random, 7 Simplex, 9 Gradient (11 Marquardt, for Levenberg-Marquardt);
// ten blanks for any other code.
#pragma once

#include <string>

#include "platform/types.h"

std::string MethodName(Integer methodCode);
