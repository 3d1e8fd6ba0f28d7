#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vn {

/// Opens the first of `names` the loader finds, for libraries taken at run time instead of at
/// start-up. Never closed: what it makes lives as long as the process. Fails with
/// "cannot load <what>: <the loader's message>".
Result<void*> OpenSharedLibrary(std::initializer_list<const char*> names, std::string_view what);

/// Points `function` at `symbol` of `library`; the first symbol not found is kept in `missing`.
template <typename F>
bool BindSymbol(void* library, const char* symbol, F& function, std::string& missing) {
  function = reinterpret_cast<F>(::dlsym(library, symbol));
  if (function == nullptr && missing.empty()) missing = symbol;
  return function != nullptr;
}

}  // namespace vn
