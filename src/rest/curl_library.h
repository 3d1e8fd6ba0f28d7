#pragma once

#include <curl/curl.h>

#include "core/result.h"

namespace vn::rest {

/// The libcurl functions the program calls, taken from the library at run time.
///
/// libcurl brings some thirty shared libraries with it (TLS, Kerberos, LDAP, SSH, IDN, ...), and
/// loading them is most of a command's start-up time. Opening it on the first request instead of
/// at start-up lets commands that never reach the network (help, completion, version, metadata)
/// start without that cost.
struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_share_cleanup) share_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_free) free;
};

/// Opens libcurl and runs its global initialisation, once per process (thread-safe). Fails,
/// every time, with the loader's message when the library or one of its functions is missing.
Result<const CurlLibrary*> LoadCurl();

}  // namespace vn::rest
