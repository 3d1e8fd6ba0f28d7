/*
 * Checks the schema registry calls from the URLs they build to the records they decode. The path,
 * version, error and decoder tests work on plain values, while the others script a FakeHttpServer
 * and compare both the results and the requests it received. Registering the same method and path
 * again replaces the earlier answer, and several tests rely on this to move from a success to a
 * refusal with one client.
 */
#include "api/schema_registry/schema_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "api/rest_error.h"
#include "api/schema_registry/artifact_listing.h"
#include "api/schema_registry/registry_records.h"
#include "fakes/fake_http_server.h"

namespace vn::api::schemas {
namespace {

using ::testing::ElementsAre;
using vn::testing::FakeHttpServer;
using vn::testing::FakeResponse;

// The registry address is separate from the admin one, so a test can put the registry under a
// prefix such as /reg and see that its calls go there.
APIClient ClientFor(const std::string& admin, const std::string& registry) {
  rest::ClientOptions options;
  options.default_header = rest::Header{{"Authorization", {"Basic abc"}}};
  return APIClient({admin, "", registry}, std::make_shared<rest::Client>(options));
}

TEST(SchemaRegistryPathsTest, BaseUrlAsStoredAndOneSegmentPerName) {
  APIClient api = ClientFor("https://admin", "https://reg.example/apis/registry/v2/");
  const std::string base = "https://reg.example/apis/registry/v2/";  // nothing added or removed
  // The base keeps its trailing slash and the path brings its own, so the result contains
  // "v2//groups".
  EXPECT_EQ(getArtifactsEndpoint(api), base + "/groups/default/artifacts");
  // The slash in the name becomes %2F, which keeps the name one path segment, and the space
  // becomes %20. Unescaped, "a/b c" would address a different resource.
  EXPECT_EQ(getArtifactVersionsEndpoint(api, "a/b c"),
            base + "/groups/default/artifacts/a%2Fb%20c/versions");
  EXPECT_EQ(getArtifactVersionTestEndpoint(api, "x"), base + "/groups/default/artifacts/x/test");
  EXPECT_EQ(getArtifactVersionEndpoint(api, "x", "1/2"),
            base + "/groups/default/artifacts/x/versions/1%2F2");
  EXPECT_EQ(getArtifactVersionStateEndpoint(api, "x", "3"),
            base + "/groups/default/artifacts/x/versions/3/state");
  EXPECT_EQ(getArtifactVersionMetadataEndpoint(api, "x", "3"),
            base + "/groups/default/artifacts/x/versions/3/meta");
  EXPECT_EQ(getArtifactsExportEndpoint(api), base + "/admin/export");
  // The v3 paths are appended to the same stored base, even though that base already ends in a
  // version of its own.
  EXPECT_EQ(getArtifactsV3ExportEndpoint(api), base + "/apis/registry/v3/admin/export");
  EXPECT_EQ(getArtifactsImportEndpoint(api), base + "/admin/import");
  EXPECT_EQ(getArtifactsV3ImportEndpoint(api), base + "/apis/registry/v3/admin/import");
  EXPECT_EQ(getSystemInfoEndpoint(api), base + "/system/info");
}

TEST(SchemaRegistryTest, IsVersionAtLeast) {
  struct Case {
    std::string version;
    bool v3;
  };
  // The major number is compared as a number: 10 counts as at least 3, although "10" sorts before
  // "3" as text. One lowercase v or a plus sign may precede it. An uppercase V, a doubled v or a
  // major part such as "3a" does not parse, and the answer is then false, as it is for an empty
  // version.
  for (const Case& c : {Case{"3.0.0", true},
                        {"v3.1", true},
                        {"3", true},
                        {"10.2", true},
                        {"+3.0", true},
                        {"2.6.1.Final", false},
                        {"V3.0", false},
                        {"x", false},
                        {"", false},
                        {"-3", false},
                        {"3a.0", false},
                        {"vv3", false}}) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(isVersionAtLeast(c.version, 3), c.v3);
  }
}

TEST(SchemaRegistryTest, FetchSystemInfo) {
  FakeHttpServer server;
  APIClient api = ClientFor(server.url(), server.url() + "/reg");
  server.On("GET", "/reg/system/info",
            FakeResponse{200, R"({"name":"R","description":"d","version":"3.0.5","builtOn":"t"})"});
  Result<SystemInfo> info = fetchSystemInfo(api);
  ASSERT_TRUE(info) << info.error().message;
  EXPECT_EQ(info->Version, "3.0.5");
  EXPECT_EQ(info->BuiltOn, "t");

  server.On("GET", "/reg/system/info", FakeResponse{404, R"({"message":"none"})"});
  // For a JSON refusal the error gives the status line and leaves out the server's "none". The
  // plain text refusal below takes another form, which does include the body.
  EXPECT_EQ(fetchSystemInfo(api).error().message, "failed to fetch system info: 404 Not Found");
  server.On("GET", "/reg/system/info", FakeResponse{404, "gone", "text/plain"});
  EXPECT_EQ(fetchSystemInfo(api).error().message,
            "Error response from server. Status code: 404; message: gone");
}

TEST(SchemaRegistryTest, ModifySendsMetadataFirstAndNothingWithoutChanges) {
  FakeHttpServer server;
  APIClient api = ClientFor(server.url(), server.url());
  // The trailing slash lets "meta" and "state" be appended directly.
  const std::string v = "/groups/default/artifacts/s/versions/2/";
  server.On("PUT", v + "meta", FakeResponse{204, "", ""});
  server.On("PUT", v + "state", FakeResponse{204, "", ""});

  // The arguments after the version are the state, the name and the description. A description
  // that is not empty causes the metadata request, and a state that is not empty causes the state
  // request, so this call sends both.
  Status modified = Modify(api, "s", "2", "DEPRECATED", "1.0.0", "use <v3> & co");
  EXPECT_TRUE(modified) << modified.error().message;
  EXPECT_TRUE(Modify(api, "s", "2", "ENABLED", "1.0.0", ""));
  EXPECT_TRUE(Modify(api, "s", "2", "", "1.0.0", ""));  // sends nothing
  std::vector<std::string> sent;
  for (const auto& request : server.requests()) sent.push_back(request.Line() + " " + request.body);
  EXPECT_THAT(sent,
              ElementsAre("PUT " + v + "meta " +
                              R"({"name":"1.0.0","description":"use \u003cv3\u003e \u0026 co"})",
                          "PUT " + v + "state " + R"({"state":"DEPRECATED"})",
                          "PUT " + v + "state " + R"({"state":"ENABLED"})"));

  // A failed metadata request sends no state.
  server.ClearRequests();
  server.On("PUT", v + "meta", FakeResponse{404, R"({"message":"no version"})"});
  Status failed = Modify(api, "s", "2", "DISABLED", "1.0.0", "c");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(IsRestError(failed.error(), 404));
  // Both a description and a state were given, so a single recorded request shows that the state
  // was held back after the 404.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(SchemaRegistryTest, ExportHandsTheArchiveToTheSinkAndKeepsItsFailure) {
  FakeHttpServer server;
  APIClient api = ClientFor(server.url(), server.url() + "/reg");
  // A version below 3 goes with the /admin/export path, the only export path served here.
  server.On("GET", "/reg/system/info", FakeResponse{200, R"({"version":"2.6.1.Final"})"});
  server.On("GET", "/reg/admin/export", FakeResponse{200, "PK-archive", "application/zip"});
  std::string received;
  Status exported = Export(api, [&](std::string_view piece) -> Status {
    // Appending keeps the check independent of how many pieces the archive arrives in.
    received += piece;
    return {};
  });
  ASSERT_TRUE(exported) << exported.error().message;
  EXPECT_EQ(received, "PK-archive");

  // The sink's failure comes back as the sink gave it, not as a failed request.
  Status refused = Export(api, [](std::string_view) -> Status {
    return Fail(Error("write /x/schemas.zip: No space left on device", 7));
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "write /x/schemas.zip: No space left on device");
  // The code set by the sink survives as well, so a caller can tell its own write error from an
  // HTTP status.
  EXPECT_EQ(refused.error().status_code, 7);

  // A refused export is the registry's failure.
  server.On("GET", "/reg/admin/export", FakeResponse{404, R"({"message":"no export"})"});
  // This sink accepts whatever it gets, which leaves the registry as the only source of the
  // failure.
  Status missing = Export(api, [](std::string_view) -> Status { return {}; });
  ASSERT_FALSE(missing);
  EXPECT_TRUE(IsRestError(missing.error(), 404));
}

// Three things must hold: the error was made as a RestError, its server message is not empty and
// its code equals the one asked for. The last check shows that a matching text is not enough.
TEST(RestErrorTest, OnlyAServerMessageMakesARestError) {
  EXPECT_TRUE(IsRestError(RestError(404, "gone"), 404));
  EXPECT_FALSE(IsRestError(RestError(404, "gone"), 409));
  EXPECT_FALSE(IsRestError(RestError(404, ""), 404));
  EXPECT_FALSE(IsRestError(rest::ErrorResponse(404, "gone"), 404));
  EXPECT_FALSE(IsRestError(Error("Error response from server. Status code: 404. gone"), 404));
}

TEST(RegistryRecordsTest, Decoders) {
  auto list = DecodeArtifactsList(
      R"({"artifacts":[{"id":"a","name":"1","state":"ENABLED","modifiedOn":null,"labels":[],)"
      R"("globalId":4},null],"count":2})");
  ASSERT_TRUE(list) << list.error().message;
  EXPECT_EQ(list->Count, 2);
  ASSERT_EQ(list->Artifacts.size(), 2u);
  // Both the null modifiedOn and the members that are absent read as empty strings, and labels and
  // globalId are skipped.
  EXPECT_EQ(list->Artifacts[0], (ArtifactVersion{"a", "1", "ENABLED", "", "", "", "", ""}));
  // A null element still takes its place in the list as an empty record, which is why the size
  // above is 2.
  EXPECT_EQ(list->Artifacts[1], ArtifactVersion{});
  EXPECT_TRUE(DecodeArtifactsList("null")->Artifacts.empty());
  // Of a repeated member the last one counts; members of no interest are skipped whole.
  auto repeated = DecodeArtifactsList(
      R"({"artifacts":[{"id":"a"}],"x":{"artifacts":[{"id":"b"}],"y":[[{}]]},)"
      R"("artifacts":[{"id":"c","p":{"id":"d"},"id":"e","state":"X","state":null}],"count":null,)"
      R"("count":1})");
  ASSERT_TRUE(repeated) << repeated.error().message;
  ASSERT_EQ(repeated->Artifacts.size(), 1u);
  // The second artifacts list replaces the first, leaving one element. In it "e" overrides "c",
  // and the "d" nested under p is not taken for the artifact's own id.
  EXPECT_EQ(repeated->Artifacts[0].ID, "e");
  // A later null clears the earlier "X" instead of leaving it in place.
  EXPECT_EQ(repeated->Artifacts[0].State, "");
  EXPECT_EQ(repeated->Count, 1);

  struct Failure {
    std::string text, error;
  };
  // Type errors name the expected and the actual type, at the top level as well as inside an
  // element. Text after a complete document is an error too, even when the document itself decoded
  // well.
  for (const Failure& c : {
           Failure{R"([])", "type must be object, but is array"},
           Failure{R"({"artifacts":{}})", "type must be array, but is object"},
           Failure{R"({"artifacts":[{"id":7}]})", "type must be string, but is number"},
           Failure{R"({"artifacts":[{"state":["x"]}]})", "type must be string, but is array"},
           Failure{R"({"artifacts":[7]})", "type must be object, but is number"},
           Failure{R"({"artifacts":"x"})", "type must be array, but is string"},
           Failure{R"("x")", "type must be object, but is string"},
           Failure{R"({"count":"7"})", "type must be number, but is string"},
           // A count that does not fit is refused, not wrapped or cut.
           Failure{R"({"count":1e300})", "member \"count\": 1e+300 is not a whole number"},
           Failure{R"({"count":18446744073709551615})",
                   "member \"count\": 18446744073709551615 is not a whole number"},
           Failure{R"({"count":1.5})", "member \"count\": 1.5 is not a whole number"},
           Failure{R"({"artifacts":[]} x)", "expected end of input"},
       }) {
    SCOPED_TRACE(c.text);
    auto decoded = DecodeArtifactsList(c.text);
    ASSERT_FALSE(decoded);
    // Only a part is compared, since the message may say more around it.
    EXPECT_THAT(decoded.error().message, ::testing::HasSubstr(c.error));
  }

  auto versions = DecodeVersionsList(
      R"({"count":1,"versions":[{"version":"3","name":"2.0","description":"old","state":"DEPRECATED","createdOn":"t"}]})");
  ASSERT_TRUE(versions);
  EXPECT_EQ(versions->Versions[0].Description, "old");
  EXPECT_EQ(versions->Versions[0].Version, "3");

  struct Schema {
    std::string text;
    bool ok;
  };
  // The text must be a single JSON object. Its name and type, where present, must be strings, and
  // fields must be an array or null; a member such as doc is not checked, so the number 7 passes.
  for (const Schema& c :
       {Schema{R"({"name":"n","namespace":"s","type":"record","fields":[]})", true},
        {R"({"type":"record","fields":null,"doc":7})", true},
        {R"("string")", false},
        {R"(["null","string"])", false},
        {R"(null)", false},
        {R"({"name":1})", false},
        {R"({"type":{"type":"record"}})", false},
        {R"({"fields":{}})", false},
        {R"({"name":"n"} {})", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeAvroSchemaDefinition(c.text).has_value(), c.ok);
  }
}

TEST(ArtifactListingTest, OnePageIsPrintedAsReceived) {
  FakeHttpServer server;
  APIClient api = ClientFor(server.url(), server.url());
  const std::string body = "{ \"count\": 1, \"artifacts\": [ {\"id\": \"\\u00e9\"} ] }";
  server.On("GET", "/groups/default/artifacts", FakeResponse{200, body});
  auto listing = ListAllArtifacts(api, true);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->json, body);
  EXPECT_EQ(listing->pages, 1);
  // The decoded list holds the same escape as its two UTF-8 bytes, next to the untouched text in
  // json.
  EXPECT_EQ(listing->list.Artifacts[0].ID, "\xc3\xa9");
}

}  // namespace
}  // namespace vn::api::schemas
