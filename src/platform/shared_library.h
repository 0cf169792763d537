// Shared libraries loaded when first used: a run that needs none of a library's work (a
// batch fit, say) does not pay for loading it and everything it depends on.
#pragma once

// The address of `symbol` in the library `soname` (loaded on first use, kept for the
// process); null when the library cannot be loaded or has no such symbol.
void* LibrarySymbol(const char* soname, const char* symbol);
