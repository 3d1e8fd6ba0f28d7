#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "api/schema_registry/registry_records.h"
#include "core/result.h"

namespace vn::api::schemas {

/// Every artifact of the registry, read page by page.
struct ArtifactListing {
  /// The artifacts in the registry's order, and the count the registry last reported.
  ArtifactsList list;
  /// With JSON wanted: the answer as received when one page held everything, else one object of
  /// the same shape ("artifacts" with every artifact, "count").
  std::string json;
  /// The number of pages read (a page repeating an earlier one is not counted).
  int pages = 0;
};

/// Lists the artifacts 500 at a time: the first request is "?limit=500" as ever, further ones
/// add "&offset=N", until the registry's count has been read or a page comes back short of 500
/// (or empty, or the same as an earlier one). A failed request, an answer that does not decode
/// or a listing past the bounds of ListingGuard fails the whole listing.
/// With `visit`, each page's artifacts are handed to it as the page is read instead of kept in
/// the listing (a long listing is then never held whole).
Result<ArtifactListing> ListAllArtifacts(
    const APIClient& api, bool json,
    const std::function<void(std::vector<ArtifactVersion>&&)>& visit = {});

}  // namespace vn::api::schemas
