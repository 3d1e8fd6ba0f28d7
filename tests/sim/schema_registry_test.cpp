/*
 * Exercises the schema registry, mostly by calling Handle directly with a built request and a path
 * already cut into segments, and once over HTTP through the running server. A test keeps one
 * registry across its calls, so later expectations rest on what earlier calls stored. Registries
 * built here get a fixed clock, which makes their timestamps predictable.
 */
#include "vn-sim/schema_registry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim/sim_fixture.h"
#include "vn-sim/router.h"
#include "vn-sim/zip_archive.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

// Query parameters are not taken here; a test that needs them sets request.params afterwards.
SimRequest Request(std::string method, std::string body = "",
                   std::multimap<std::string, std::string> headers = {}) {
  SimRequest request;
  request.method = std::move(method);
  request.body = std::move(body);
  request.headers = std::move(headers);
  return request;
}

// Builds the segments below the default group's artifacts. "a/versions" adds "a" and "versions";
// an empty tail adds nothing and addresses the collection itself.
std::vector<std::string> Path(const std::string& tail) {
  std::vector<std::string> segments = {"groups", "default", "artifacts"};
  if (!tail.empty()) {
    // For "a/versions" (10 characters) start goes 0, 2, 11 and the loop ends. The condition is <=
    // so that a trailing slash would still give an empty last segment.
    for (size_t start = 0; start <= tail.size();) {
      size_t end = tail.find('/', start);
      if (end == std::string::npos) end = tail.size();
      segments.push_back(tail.substr(start, end - start));
      start = end + 1;
    }
  }
  return segments;
}

// The clock stands 24 hours after the epoch, which gives the createdOn of 1970-01-02T00:00:00
// checked below.
SchemaRegistry FixedClockRegistry() {
  return SchemaRegistry(
      [] { return std::chrono::system_clock::time_point(std::chrono::hours(24)); });
}

TEST(SimSchemaRegistryTest, CreateVersionsStatesAndMetadata) {
  SchemaRegistry registry = FixedClockRegistry();
  const std::string avro = R"({"type":"record","name":"A","fields":[]})";
  // The header sets the version's name, 1.0.0, while the registry numbers the version itself,
  // starting with 1. Later paths use that number, not the name.
  SimAnswer created = registry.Handle(Request("POST", avro,
                                              {{"x-registry-artifactid", "a"},
                                               {"x-registry-artifacttype", "AVRO"},
                                               {"x-registry-name", "1.0.0"}}),
                                      Path(""));
  ASSERT_EQ(created.status, 200) << created.body;
  EXPECT_EQ(json::parse(created.body)["version"], "1");
  EXPECT_EQ(json::parse(created.body)["createdOn"], "1970-01-02T00:00:00+0000");

  // Posting an id that exists is a conflict and does not add a version; that takes a POST to
  // a/versions, as below.
  SimAnswer again =
      registry.Handle(Request("POST", avro, {{"x-registry-artifactid", "a"}}), Path(""));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(
      registry.Handle(Request("POST", "{oops", {{"x-registry-artifactid", "b"}}), Path("")).status,
      400);
  EXPECT_EQ(
      registry.Handle(Request("POST", avro, {{"x-registry-name", "2.0.0"}}), Path("a/versions"))
          .status,
      200);
  EXPECT_EQ(registry.Handle(Request("PUT", R"({"state":"DEPRECATED"})"), Path("a/versions/1/state"))
                .status,
            204);
  // An unknown state is refused, and version 1 stays DEPRECATED, as the listing further down
  // confirms.
  EXPECT_EQ(
      registry.Handle(Request("PUT", R"({"state":"GONE"})"), Path("a/versions/1/state")).status,
      400);
  EXPECT_EQ(registry
                .Handle(Request("PUT", R"({"name":"1.0.0","description":"old"})"),
                        Path("a/versions/1/meta"))
                .status,
            204);
  // Versions are listed oldest first. Only two are stored: the refused calls left no trace here.
  json versions = json::parse(registry.Handle(Request("GET"), Path("a/versions")).body);
  EXPECT_EQ(versions["count"], 2);
  EXPECT_EQ(versions["versions"][0]["state"], "DEPRECATED");
  EXPECT_EQ(versions["versions"][0]["description"], "old");
  EXPECT_EQ(versions["versions"][1]["name"], "2.0.0");
  EXPECT_EQ(registry.Handle(Request("GET"), Path("a/versions/2")).body, avro);
  EXPECT_EQ(registry.Handle(Request("GET"), Path("a/versions/3")).status, 404);
  // Tests a candidate against the latest version. The schema equals it, so there is no problem,
  // while text that does not parse is 400 rather than a conflict.
  EXPECT_EQ(registry.Handle(Request("PUT", avro), Path("a/test")).status, 204);
  EXPECT_EQ(registry.Handle(Request("PUT", "not json"), Path("a/test")).status, 400);
  // Removes the schema with all its versions, so even its version list answers 404 afterwards.
  EXPECT_EQ(registry.Handle(Request("DELETE"), Path("a")).status, 204);
  SimAnswer gone = registry.Handle(Request("GET"), Path("a/versions"));
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(json::parse(gone.body)["message"],
            "No artifact with ID 'a' in group 'default' was found.");
}

TEST(SimSchemaRegistryTest, ListingPagesByLimitAndOffset) {
  SchemaRegistry registry = FixedClockRegistry();
  // Added out of order on purpose of the check: the listing sorts by id to a, b, c, and offset 1
  // with limit 2 then gives b and c.
  for (const char* id : {"c", "a", "b"}) registry.Add(id, "1.0.0", R"("string")");
  SimRequest request = Request("GET");
  request.params = {{"limit", "2"}, {"offset", "1"}};
  json page = json::parse(registry.Handle(request, Path("")).body);
  // The count is the total of all schemas, not the size of the page.
  EXPECT_EQ(page["count"], 3);
  ASSERT_EQ(page["artifacts"].size(), 2u);
  EXPECT_EQ(page["artifacts"][0]["id"], "b");
  EXPECT_EQ(page["artifacts"][1]["id"], "c");
  request.params = {{"limit", "0"}};
  // A limit of 0 is an error, not an empty page.
  EXPECT_EQ(registry.Handle(request, Path("")).status, 400);
}

TEST(SimSchemaRegistryTest, ServedUnderRegistryWithCredentials) {
  SimFixture sim;
  Reply listing = sim.Get("/registry/groups/default/artifacts?limit=500");
  ASSERT_EQ(listing.status, 200) << listing.body;
  EXPECT_EQ(listing.json()["count"], 3);
  EXPECT_EQ(listing.json()["artifacts"][0]["id"], "customer");
  EXPECT_EQ(listing.json()["artifacts"][0]["type"], "JSON");
  EXPECT_EQ(listing.json()["artifacts"][1]["type"], "AVRO");
  EXPECT_EQ(sim.Get("/registry/system/info").json()["version"], "2.6.1.Final");
  // The empty string sends no Authorization header, so the registry must ask for credentials as
  // the admin API does.
  EXPECT_EQ(sim.GetWithAuthorization("/registry/groups/default/artifacts", "").status, 401);
}

TEST(SimSchemaRegistryTest, ExportArchiveImportsIntoAnotherRegistry) {
  SchemaRegistry source = FixedClockRegistry();
  SeedSchemas(source);
  // Done before the export, so the archive has to carry a state that differs from the seeded one.
  ASSERT_EQ(
      source.Handle(Request("PUT", R"({"state":"DEPRECATED"})"), Path("orders/versions/1/state"))
          .status,
      204);
  // Both paths must give the same archive. Each round imports into a fresh target, so the second
  // does not meet schemas left by the first.
  for (const std::vector<std::string>& path : std::vector<std::vector<std::string>>{
           {"admin", "export"}, {"apis", "registry", "v3", "admin", "export"}}) {
    SimAnswer exported = source.Handle(Request("GET"), path);
    ASSERT_EQ(exported.status, 200);
    EXPECT_EQ(exported.content_type, "application/zip");
    auto entries = ReadZip(exported.body);
    ASSERT_TRUE(entries) << entries.error().message;
    std::vector<std::string> names;
    for (const auto& entry : *entries) names.push_back(entry.first);
    // Each version has two entries, one for its metadata and one for its content, under
    // group/id/version. The comparison includes their order.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "default/customer/1.ArtifactVersion.json", "default/customer/1.Content.json",
                  "default/orders/1.ArtifactVersion.json", "default/orders/1.Content.json",
                  "default/orders/2.ArtifactVersion.json", "default/orders/2.Content.json",
                  "default/payments/1.ArtifactVersion.json", "default/payments/1.Content.json"}));

    SchemaRegistry target = FixedClockRegistry();
    // Same id as a seeded schema but another name and content, so an overwrite or an added version
    // would show below.
    target.Add("payments", "9.9.9", R"({"type":"string"})");
    EXPECT_EQ(target.Handle(Request("POST", exported.body), {"admin", "import"}).status, 204);
    // Number, order, names and state of the versions must survive the round trip.
    json versions = json::parse(target.Handle(Request("GET"), Path("orders/versions")).body);
    ASSERT_EQ(versions["count"], 2);
    EXPECT_EQ(versions["versions"][0]["name"], "1.0.0");
    EXPECT_EQ(versions["versions"][0]["state"], "DEPRECATED");
    EXPECT_EQ(versions["versions"][1]["name"], "1.1.0");
    // A schema the registry already holds is left as it was.
    json payments = json::parse(target.Handle(Request("GET"), Path("payments/versions")).body);
    EXPECT_EQ(payments["count"], 1);
    EXPECT_EQ(payments["versions"][0]["name"], "9.9.9");
  }
  EXPECT_EQ(source.Handle(Request("POST", "not a zip"), {"admin", "import"}).status, 400);
}

}  // namespace
}  // namespace vn::sim::testing
