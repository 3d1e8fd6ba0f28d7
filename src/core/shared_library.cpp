/*
 * Tries each library name in turn with dlopen and, when none loads, reports the loader's message
 * for the first name.
 */
#include "core/shared_library.h"

namespace vn {

Result<void*> OpenSharedLibrary(std::initializer_list<const char*> names, std::string_view what) {
  std::string error;
  for (const char* name : names) {
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) return library;
    if (error.empty()) error = ::dlerror();
  }
  return Fail("cannot load " + std::string(what) + ": " + error);
}

}  // namespace vn
