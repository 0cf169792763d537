// Shared libraries loaded when first used: a run that needs none of a library's work (a
// batch fit, say) does not pay for loading it and everything it depends on.
#pragma once

// The address of `symbol` in the library `soname` (loaded on first use, kept for the
// process); null when the library cannot be loaded or has no such symbol.
void* LibrarySymbol(const char* soname, const char* symbol);

// The function `name` of the library `soname` as a pointer of type Function (null as above).
template <typename Function>
Function LibraryFunction(const char* soname, const char* name) {
  return reinterpret_cast<Function>(LibrarySymbol(soname, name));
}

// Defines the C function `name` to call the library's function of that name, or to return
// `missing` when the library or the function cannot be found. `params` is the parameter list
// with its types, `args` the same names in parentheses.
#define QUORVIX_FORWARD(soname, result, name, missing, params, args)               \
  extern "C" result name params {                                                  \
    static const auto function = LibraryFunction<result(*) params>(soname, #name); \
    if (!function) return missing;                                                 \
    return function args;                                                          \
  }
