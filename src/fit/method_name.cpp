/*
 * Looks a method code up in a switch whose every result, the blank default included, is ten
 * characters long, so text printed after it keeps its column.
 */
#include "fit/method_name.h"

#include "fit/complex_method.h"
#include "fit/levenberg_marquardt.h"

std::string MethodName(Integer methodCode) {
  switch (methodCode) {
    case kMethodComplex:
      return "Complex   ";
    case kMethodRandom:
      return "Random    ";
    case kMethodSimplex:
      return "Simplex   ";
    case kMethodGradient:
      return "Gradient  ";
    case kMethodLevenbergMarquardt:
      return "Marquardt ";
    default:
      return std::string(10, ' ');
  }
}
