#include "api/schema_registry/artifact_listing.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "api/schema_registry/schema_registry.h"
#include "core/listing_guard.h"
#include "rest/request.h"

namespace vn::api::schemas {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Appends the artifacts of one answer to `merged`, members in the order received.
Status AppendArtifactsJson(std::string_view text, OrderedJson& merged) {
  try {
    OrderedJson page = OrderedJson::parse(text);
    if (!page.is_object()) return {};
    auto it = page.find("artifacts");
    if (it == page.end() || !it->is_array()) return {};
    for (OrderedJson& artifact : *it) merged.push_back(std::move(artifact));
    return {};
  } catch (const OrderedJson::exception& e) {
    return Fail(rest::JsonExceptionText(e.what()));
  }
}

}  // namespace

Result<ArtifactListing> ListAllArtifacts(
    const APIClient& api, bool json,
    const std::function<void(std::vector<ArtifactVersion>&&)>& visit) {
  ArtifactListing listing;
  std::size_t listed = 0;
  ListingGuard guard;
  std::string first_text;
  OrderedJson merged = OrderedJson::array();
  for (;;) {
    if (listing.pages > 0) {
      if (Status next = guard.Next(); !next) return Fail(next.error());
    }
    Result<RawAnswer> page = ListArtifactsFrom(api, static_cast<long long>(listed));
    if (!page) return Fail(page.error());
    // An answer that is not JSON decodes to nothing: the listing ends there.
    ArtifactsList decoded;
    if (page->json && !page->body.empty()) {
      Result<ArtifactsList> read = DecodeArtifactsList(page->body);
      if (!read) return Fail(read.error());
      decoded = std::move(*read);
    }
    PageHash hash;
    for (const ArtifactVersion& artifact : decoded.Artifacts) {
      hash.Add(artifact.ID);
      hash.Add(artifact.Name);
    }
    // A page that repeats an earlier one (an offset the registry ignores) adds nothing.
    if (!decoded.Artifacts.empty() && guard.Seen(hash.value())) break;
    if (Status counted = guard.Add(decoded.Artifacts.size()); !counted)
      return Fail(counted.error());
    ++listing.pages;
    if (json) {
      if (listing.pages == 1) {
        first_text = page->body;
      } else if (listing.pages == 2) {
        // A second page: the first one's text is merged after all.
        if (Status added = AppendArtifactsJson(first_text, merged); !added)
          return Fail(added.error());
      }
      if (listing.pages > 1) {
        if (Status added =
                AppendArtifactsJson(page->json ? std::string_view(page->body) : "", merged);
            !added)
          return Fail(added.error());
      }
    }
    listing.list.Count = decoded.Count;
    // A page shorter than asked for is the last, whatever the count claims.
    bool last = decoded.Artifacts.size() < static_cast<std::size_t>(kListingLimit);
    listed += decoded.Artifacts.size();
    if (visit) {
      visit(std::move(decoded.Artifacts));
    } else {
      for (ArtifactVersion& artifact : decoded.Artifacts) {
        listing.list.Artifacts.push_back(std::move(artifact));
      }
    }
    if (last || static_cast<long long>(listed) >= listing.list.Count) break;
  }
  if (json) {
    if (listing.pages == 1) {
      listing.json = std::move(first_text);
    } else {
      OrderedJson object = {{"artifacts", std::move(merged)}, {"count", listing.list.Count}};
      listing.json = object.dump();
    }
  }
  return listing;
}

}  // namespace vn::api::schemas
