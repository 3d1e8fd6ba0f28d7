#include "rest/curl_library.h"

#include <string>

#include "core/shared_library.h"

namespace vn::rest {

namespace {

// The names of the library to try, most specific first: the run-time name of the version the
// program was built against, then the unversioned development link.
#ifdef __APPLE__
constexpr const char* kNames[] = {"libcurl.4.dylib", "libcurl.dylib"};
#else
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl.so"};
#endif

Result<const CurlLibrary*> Open() {
  // Never closed: the handles and connections it makes live as long as the process.
  Result<void*> opened = OpenSharedLibrary({kNames[0], kNames[1]}, "libcurl");
  if (!opened) return Fail(opened.error());
  void* library = *opened;

  static CurlLibrary curl;
  std::string missing;
  decltype(&::curl_global_init) global_init = nullptr;
  BindSymbol(library, "curl_global_init", global_init, missing);
  BindSymbol(library, "curl_easy_init", curl.easy_init, missing);
  BindSymbol(library, "curl_easy_cleanup", curl.easy_cleanup, missing);
  BindSymbol(library, "curl_share_init", curl.share_init, missing);
  BindSymbol(library, "curl_share_setopt", curl.share_setopt, missing);
  BindSymbol(library, "curl_share_cleanup", curl.share_cleanup, missing);
  BindSymbol(library, "curl_easy_setopt", curl.easy_setopt, missing);
  BindSymbol(library, "curl_easy_perform", curl.easy_perform, missing);
  BindSymbol(library, "curl_easy_getinfo", curl.easy_getinfo, missing);
  BindSymbol(library, "curl_easy_strerror", curl.easy_strerror, missing);
  BindSymbol(library, "curl_slist_append", curl.slist_append, missing);
  BindSymbol(library, "curl_slist_free_all", curl.slist_free_all, missing);
  BindSymbol(library, "curl_url", curl.url, missing);
  BindSymbol(library, "curl_url_cleanup", curl.url_cleanup, missing);
  BindSymbol(library, "curl_url_set", curl.url_set, missing);
  BindSymbol(library, "curl_url_get", curl.url_get, missing);
  BindSymbol(library, "curl_url_strerror", curl.url_strerror, missing);
  BindSymbol(library, "curl_free", curl.free, missing);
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
