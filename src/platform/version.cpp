/*
 * Returns the version string the build defines, or "unknown" when it defines none.
 */
#include "platform/version.h"

#ifndef QUORVIX_VERSION
#define QUORVIX_VERSION "unknown"
#endif

const char* ProgramVersion() { return QUORVIX_VERSION; }
