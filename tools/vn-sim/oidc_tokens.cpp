/*
 * Decides whether a bearer token belongs to an admin by sending it to the OpenID provider's
 * userinfo endpoint and reading the roles in the answer. Check looks for an unexpired digest among
 * the accepted tokens, then uses the injected fetch or FetchUserinfo, and turns status and roles
 * into a verdict. The mutex guards the accepted map and the discovered path; it is released before
 * each request goes out, so a slow provider does not block lookups by other threads.
 */
#include "vn-sim/oidc_tokens.h"

#include <httplib.h>
#include <openssl/sha.h>

#include <nlohmann/json.hpp>

namespace vn::sim {

namespace {

constexpr size_t kMaxRemembered = 1000;

std::string Digest(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

bool HasAdminRole(std::string_view userinfo_json) {
  // With exceptions switched off, malformed JSON yields a discarded value, which fails the
  // is_object test and so counts as no role.
  auto claims = nlohmann::json::parse(userinfo_json, nullptr, false);
  if (!claims.is_object()) return false;
  auto roles = claims.find("effectiveRoles");
  if (roles == claims.end() || !roles->is_array()) return false;
  for (const auto& role : *roles) {
    if (role.is_string() && (role == "admin" || role == "varnis-admin")) return true;
  }
  return false;
}

OidcTokenChecker::OidcTokenChecker(std::string issuer, UserinfoFetch fetch,
                                   std::chrono::seconds remember)
    : issuer_(std::move(issuer)), fetch_(std::move(fetch)), remember_(remember) {
  while (issuer_.ends_with('/')) issuer_.pop_back();
}

std::pair<int, std::string> OidcTokenChecker::FetchUserinfo(std::string_view token) {
  httplib::Client client(issuer_);
  client.set_connection_timeout(std::chrono::seconds(5));
  client.set_read_timeout(std::chrono::seconds(10));
  std::string path;
  {
    std::lock_guard lock(mu_);
    path = userinfo_path_;
  }
  if (path.empty()) {
    auto answer = client.Get("/.well-known/openid-configuration");
    if (!answer || answer->status != 200) return {0, ""};
    auto discovery = nlohmann::json::parse(answer->body, nullptr, false);
    if (!discovery.is_object() || discovery.value("issuer", "") != issuer_) return {0, ""};
    std::string endpoint = discovery.value("userinfo_endpoint", "");
    // The token goes to the provider that issued it and nowhere else.
    if (!endpoint.starts_with(issuer_ + "/")) return {0, ""};
    // The client already holds the issuer, so only the remainder is stored. Failed discoveries
    // return earlier and store nothing, so the next call tries again.
    path = endpoint.substr(issuer_.size());
    std::lock_guard lock(mu_);
    userinfo_path_ = path;
  }
  auto answer = client.Get(path, {{"Authorization", "Bearer " + std::string(token)}});
  if (!answer) return {0, ""};
  return {answer->status, answer->body};
}

TokenVerdict OidcTokenChecker::Check(std::string_view token) {
  if (token.empty()) return TokenVerdict::kInvalid;
  const std::string digest = Digest(token);
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mu_);
    auto known = accepted_.find(digest);
    if (known != accepted_.end()) {
      if (known->second > now) return TokenVerdict::kValid;
      accepted_.erase(known);
    }
  }
  auto [status, body] = fetch_ ? fetch_(token) : FetchUserinfo(token);
  if (status == 0 || status >= 500) return TokenVerdict::kUnavailable;
  if (status != 200) return TokenVerdict::kInvalid;
  if (!HasAdminRole(body)) return TokenVerdict::kNotAdmin;
  std::lock_guard lock(mu_);
  // Emptying the whole map at 1000 entries bounds memory; the dropped tokens just cost one more
  // request each.
  if (accepted_.size() >= kMaxRemembered) accepted_.clear();
  accepted_[digest] = now + remember_;
  return TokenVerdict::kValid;
}

}  // namespace vn::sim
