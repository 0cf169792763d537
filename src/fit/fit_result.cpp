/*
 * Keeps one shared fit record, built with its defaults at the first call.
 */
#include "fit/fit_result.h"

FitResult& LastFit() {
  static FitResult result;
  return result;
}
