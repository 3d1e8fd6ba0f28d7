#include "rest/curl_library.h"

#include <dlfcn.h>

#include <string>

namespace vn::rest {

namespace {

// The names of the library to try, most specific first: the run-time name of the version the
// program was built against, then the unversioned development link.
#ifdef __APPLE__
constexpr const char* kNames[] = {"libcurl.4.dylib", "libcurl.dylib"};
#else
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl.so"};
#endif

template <typename F>
bool Bind(void* library, const char* symbol, F& function, std::string& missing) {
  function = reinterpret_cast<F>(::dlsym(library, symbol));
  if (function == nullptr && missing.empty()) missing = symbol;
  return function != nullptr;
}

Result<const CurlLibrary*> Open() {
  void* library = nullptr;
  std::string error;
  for (const char* name : kNames) {
    // Never closed: the handles and connections it makes live as long as the process.
    library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) break;
    if (error.empty()) error = ::dlerror();
  }
  if (library == nullptr) return Fail("cannot load libcurl: " + error);

  static CurlLibrary curl;
  std::string missing;
  decltype(&::curl_global_init) global_init = nullptr;
  Bind(library, "curl_global_init", global_init, missing);
  Bind(library, "curl_easy_init", curl.easy_init, missing);
  Bind(library, "curl_easy_cleanup", curl.easy_cleanup, missing);
  Bind(library, "curl_easy_reset", curl.easy_reset, missing);
  Bind(library, "curl_easy_setopt", curl.easy_setopt, missing);
  Bind(library, "curl_easy_perform", curl.easy_perform, missing);
  Bind(library, "curl_easy_getinfo", curl.easy_getinfo, missing);
  Bind(library, "curl_easy_strerror", curl.easy_strerror, missing);
  Bind(library, "curl_slist_append", curl.slist_append, missing);
  Bind(library, "curl_slist_free_all", curl.slist_free_all, missing);
  Bind(library, "curl_url", curl.url, missing);
  Bind(library, "curl_url_cleanup", curl.url_cleanup, missing);
  Bind(library, "curl_url_set", curl.url_set, missing);
  Bind(library, "curl_url_get", curl.url_get, missing);
  Bind(library, "curl_url_strerror", curl.url_strerror, missing);
  Bind(library, "curl_free", curl.free, missing);
  if (!missing.empty()) return Fail("cannot load libcurl: " + missing + " is missing");
  if (CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
    return Fail(std::string("cannot initialise libcurl: ") + curl.easy_strerror(code));
  return static_cast<const CurlLibrary*>(&curl);
}

}  // namespace

Result<const CurlLibrary*> LoadCurl() {
  static const Result<const CurlLibrary*> loaded = Open();
  return loaded;
}

}  // namespace vn::rest
