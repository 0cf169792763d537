/*
 * Looks up symbols in libraries opened on demand, keeping each handle, even the null of a failed
 * load, so no name is opened twice.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

void* LibrarySymbol(const char* soname, const char* symbol) {
  static std::mutex mutex;
  static std::map<std::string, void*> handles;
  const std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = handles.try_emplace(soname, nullptr);
  if (added) it->second = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  return it->second ? dlsym(it->second, symbol) : nullptr;
}
