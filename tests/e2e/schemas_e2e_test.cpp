/*
 * Runs the plug-in's schema commands from end to end against a fake registry and compares what
 * they print and which requests arrive. A test builds a Registry, or a Fixture where no registry
 * address is stored, registers canned answers with On and then calls Run, since the answers must
 * be in place when the command asks. The JSON helpers build those answers, and Sent or requests()
 * gives back what the server received, in order. Tables that check the requests of a row build a
 * new server for it, so nothing carries over from the row before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The registry is stored under its own address, which the plug-in uses exactly as given.
constexpr char kRegistry[] = "/registry";
// A POST to this path creates a schema, while a new version of an existing one is posted to
// "/<name>/versions" below it.
constexpr char kArtifacts[] = "/registry/groups/default/artifacts";
// Repeats the text of kArtifacts with "/orders" added, so the two must be changed together.
constexpr char kOrders[] = "/registry/groups/default/artifacts/orders";

// The fixed first line and the message below it form one failure. The exceptions are answers the
// plug-in turns into a sentence of its own, such as a 404 for a named schema, which tests expect
// through Failure alone.
std::string ApiFailure(const std::string& message) {
  return Failure("Varnis API request failed:\n" + message);
}
// The form for an error answer whose JSON body has a message: 404 and "gone" give "Error response
// from server. Status code: 404. gone". A body that is not JSON is reported in another form, with
// "; message: " before the raw text.
std::string ServerError(int code, const std::string& message) {
  return "Error response from server. Status code: " + std::to_string(code) + ". " + message;
}

// A fake registry (on the fake server, under /registry) and a home initialised for it.
struct Registry {
  FakeHttpServer server;
  PluginHome home;
  Registry() {
    // Both endpoints point at one server, and the /registry prefix alone tells a registry request
    // from one to the admin API. A command that used the wrong endpoint would show up as a path
    // without the prefix.
    home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("endpoints":{"api-url":")" +
                       server.url() + R"(","schema-reg-url":")" + server.url() + kRegistry +
                       R"("}})");
  }
  // A schema file in the home; its absolute path.
  std::string SchemaFile(const std::string& text, const std::string& name = "order.avsc") const {
    // The file is written by its name relative to the home, but the full path is returned, so the
    // command finds it whatever directory it runs in. A second call with the same name writes to
    // the same path.
    home.WriteFile(name, text);
    return home.dir() + "/" + name;
  }
};

// The label goes into the "name" field, which the table shows as the latest version, while the
// schema's own name comes from "id". Arguments are inserted without escaping, so they must not
// hold quotes or backslashes.
std::string ArtifactJson(const std::string& id, const std::string& label, const std::string& state,
                         const std::string& modified = "2023-05-04T10:15:30+0000") {
  return R"({"id":")" + id + R"(","name":")" + label +
         R"(","createdOn":"2023-05-01T08:00:00+0000","createdBy":"","type":"AVRO","state":")" +
         state + R"(","modifiedOn":")" + modified + R"(","modifiedBy":"","groupId":"default"})";
}

// The id is used twice, as a string in "version" and as a bare number in "globalId", so it must
// consist of digits for the result to be valid JSON. VersionJson("2", "2.0.0", "DEPRECATED", "use
// v3") gives version "2", globalId 2 and the description "use v3".
std::string VersionJson(const std::string& id, const std::string& label, const std::string& state,
                        const std::string& description = "",
                        const std::string& created = "2023-05-04T10:15:30+0000") {
  std::string json = R"({"version":")" + id + R"(","name":")" + label + R"(","createdOn":")" +
                     created + R"(","type":"AVRO","state":")" + state + R"(","globalId":)" + id;
  // An empty description leaves the field out altogether instead of sending an empty string, so
  // the tests cover versions that have no comment field.
  if (!description.empty()) json += R"(,"description":")" + description + R"(")";
  return json + "}";
}

// The count always agrees with the list. No versions give {"count":0,"versions":[]}, which is a
// schema that exists with nothing in it and differs from a 404.
std::string VersionsJson(const std::vector<std::string>& versions) {
  std::string json = R"({"count":)" + std::to_string(versions.size()) + R"(,"versions":[)";
  for (size_t i = 0; i < versions.size(); ++i) json += (i ? "," : "") + versions[i];
  return json + "]}";
}

// The HTTP status and the code in the body agree, and the message is what ServerError expects to
// see repeated where the plug-in passes it on.
FakeResponse NotFound(const std::string& message) {
  return FakeResponse{404, R"({"message":")" + message + R"(","error_code":404})"};
}

// The uneven spacing and the final newline would be lost if the plug-in parsed the file and wrote
// it out again. Comparing this text with a request body therefore shows that the file is sent as
// it stands. The name "Order" inside it is the schema name used when no --name is given.
constexpr char kOrderSchema[] =
    "{\n  \"type\": \"record\", \"name\": \"Order\",\n  \"namespace\": \"shop\",\n"
    "  \"fields\": [ {\"name\": \"id\", \"type\": \"string\"} ]\n}\n";

// --- the registry precondition and refusals ----------------------------------------------

TEST(SchemaRegistryTest, ScramWithoutRegistryAddressSendsNothing) {
  const std::string refused = Failure(
      "No schema registry endpoint has been configured. Please run 'orbctl vn init' to supply a "
      "schema registry endpoint.");
  Fixture f;  // SCRAM, admin API only
  f.home.WriteFile("order.avsc", kOrderSchema);
  std::string file = f.home.dir() + "/order.avsc";
  // The commands that would ask for confirmation carry --force, so that a question cannot be what
  // stops them. The missing address has to be the reason for the refusal.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"schemas"},
                                             {"schema", "orders"},
                                             {"schema-verify", file},
                                             {"schema-add", file},
                                             {"schema-modify", "orders", "--disable", "--force"},
                                             {"schema-remove", "orders", "--force"}}) {
    SCOPED_TRACE(args[0]);
    RunResult run = f.home.Run(args);
    // A refused command still ends with status 0; the failure is visible only in standard error. A
    // script that checks the status alone would not notice it.
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, refused);
  }
  // Checked once after the loop, since all six commands share the one server: a request from any
  // of them would be found here.
  EXPECT_TRUE(f.server.requests().empty());
}

// The same missing address that stops a SCRAM login is no obstacle to this one: the request goes
// to the admin API's address, and the path has no /registry prefix. The stored configuration of
// the Fixture is replaced before the run for that reason.
TEST(SchemaRegistryTest, WithoutSchemaRegistryAddressTheAdminApiServesItForOtherLogins) {
  Fixture f;
  f.home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"device-oidc","access-token":"tok-123",)"
                   R"("expiry":"2999-01-01T00:00:00Z","endpoints":{"api-url":")" +
                       f.server.url() + R"("}})");
  f.server.On("GET", "/groups/default/artifacts",
              FakeResponse{200, R"({"artifacts":[],"count":0})"});
  RunResult run = f.home.Run({"schemas", "--trace", "info"});
  EXPECT_EQ(run.err, "");
  // Trace lines share standard output with the report, so the test looks for the report as a part
  // of it and not as the whole.
  EXPECT_THAT(run.out, HasSubstr("No schemas were found.\nOK\n"));
  // The log shows a placeholder, never the token.
  EXPECT_THAT(run.out,
              HasSubstr("] curl -k -H \"Accept:application/json\" -H \"Authorization:Bearer "
                        "<api key>\" " +
                        f.server.url() + "/groups/default/artifacts?limit=500\n"));
  EXPECT_THAT(run.out, Not(HasSubstr("tok-123")));
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].Line(), "GET /groups/default/artifacts?limit=500");
  // The server must receive the real token although the log hides it, which shows that the
  // placeholder is put into the log line and not into the request.
  EXPECT_EQ(f.server.requests()[0].Header("Authorization"), "Bearer tok-123");
}

TEST(SchemaRegistryTest, RefusalsBeforeAnyRequest) {
  // The input comes last so that rows without it can leave it out; it is then empty.
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string stdin_text;
  };
  // Where several rules are broken, the rows fix which one is reported: all three state flags
  // together give the message about --deprecate and --enable. Two schema names are reported as if
  // none had been set. In the last row the input ends without an answer, and that counts as a
  // refusal, just like "n".
  const Case cases[] = {
      {{"schemas", "extra"}, Failure("Incorrect usage.")},
      {{"schema"}, Failure("The schema name has not been set")},
      {{"schema-verify"}, Failure("Path to schema file has not been set")},
      {{"schema-verify", "a.avsc", "b.avsc"}, Failure("Path to schema file has not been set")},
      {{"schema-modify"}, Failure("The schema name has not been set")},
      {{"schema-modify", "a", "b", "--enable"}, Failure("The schema name has not been set")},
      {{"schema-modify", "orders", "--enable", "--disable"},
       Failure("Only one of the flags --enable and --disable can be set")},
      {{"schema-modify", "orders", "--enable", "--disable", "--deprecate"},
       Failure("Only one of the flags --deprecate and --enable can be set")},
      {{"schema-modify", "orders", "--deprecate", "--disable"},
       Failure("Only one of the flags --deprecate and --disable can be set")},
      {{"schema-modify", "orders", "--force"},
       Failure("No flags were supplied for the 'schema-modify' command")},
      {{"schema-modify", "orders", "--disable"}, "Schema modification canceled\n", "n\n"},
      {{"schema-remove"}, Failure("The schema name has not been set")},
      {{"schema-remove", "orders"}, "Schema removal canceled\n", "n\n"},
      {{"schema-remove", "orders"}, "Schema removal canceled\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Registry r;
    RunResult run = r.home.Run(c.args, c.stdin_text);
    EXPECT_EQ(run.exit_status, 0);
    // Standard output is left unchecked here, because the rows that ask for confirmation print
    // their question there.
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(r.server.requests().empty());
  }
}

// --- schemas --------------------------------------------------------------------------------

TEST(SchemasTest, EmptyRegistryWithAndWithoutJson) {
  const std::string empty = R"({"artifacts":[],"count":0})";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  for (const Case& c : {Case{{"schemas"}, "No schemas were found.\nOK\n"},
                        Case{{"schemas", "--json"}, empty + "\n"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Registry r;
    r.server.On("GET", kArtifacts, FakeResponse{200, empty});
    RunResult run = r.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    // With --json the registry's body is printed as it came, with one newline added and no "OK"
    // line, so that the output can be parsed as it is.
    EXPECT_EQ(run.out, c.out);
    EXPECT_THAT(Sent(r.server), ElementsAre("GET /registry/groups/default/artifacts?limit=500"));
    // The stored "authentication" value is sent unchanged after "Basic".
    EXPECT_EQ(r.server.requests()[0].Header("Authorization"), "Basic dXNlcjpwYXNz");
  }
}

// The names arrive as zeta, alpha, mid and must be shown in that order, so sorting them would fail
// the test. The third artifact has an empty date, which leaves its cell blank without shifting the
// row.
TEST(SchemasTest, OneTableInTheRegistrysOrderWithDatesShown) {
  Registry r;
  r.server.On(
      "GET", kArtifacts,
      FakeResponse{
          200, R"({"artifacts":[)" + ArtifactJson("zeta", "2.0.0", "ENABLED") + "," +
                   ArtifactJson("alpha", "1.0.0", "DEPRECATED", "2023-05-04T10:15:30+02:00") + "," +
                   ArtifactJson("mid", "1.1.0", "DISABLED", "") + R"(],"count":3})"});
  // A fixed zone makes the expected dates independent of the machine's own setting.
  RunResult run = r.home.Run({"schemas"}, "", {{"TZ", "UTC0"}});
  EXPECT_EQ(run.err, "");
  // A time stamp of another form (a colon in the offset) is shown as received.
  EXPECT_EQ(run.out,
            "Schema   State        Latest version   Updated   \n"
            "zeta     enabled      2.0.0            Thu, 04 May 2023 10:15:30 UTC   \n"
            "alpha    deprecated   1.0.0            2023-05-04T10:15:30+02:00   \n"
            "mid      disabled     1.1.0               \n"
            "OK\n");
}

// Serves `total` artifacts at most `page_size` at a time, by offset; `empty_from` makes pages at
// and after that offset empty whatever the count says.
FakeHandler PagedListing(int total, int page_size, int empty_from = -1) {
  // The numbers are captured by value, because the handler is called long after this function has
  // returned.
  return [=](const RecordedRequest& request) {
    int offset = 0;
    size_t at = request.query.find("offset=");
    // The 7 and the 6 below are the lengths of "offset=" and "limit=". std::stoi stops at the
    // first character that is no digit, so "500&offset=500" reads as 500. A query without an
    // offset is the first page, but a limit must be there.
    if (at != std::string::npos) offset = std::stoi(request.query.substr(at + 7));
    int limit = std::stoi(request.query.substr(request.query.find("limit=") + 6));
    // The page ends at whichever bound comes first. With 1203 artifacts and pages of 500, offset
    // 1000 gives the smallest of 1203, 1500 and 1500, so the last page holds 203 entries. An
    // offset past the total gives an end below the start, and the loop adds nothing.
    int end = std::min({total, offset + limit, offset + page_size});
    if (empty_from >= 0 && offset >= empty_from) end = offset;
    std::string body = R"({"artifacts":[)";
    for (int i = offset; i < end; ++i) {
      char id[32];
      // Zero padding makes each id 12 characters long for numbers up to 99999, and the tests
      // compare exactly that many characters.
      std::snprintf(id, sizeof id, "schema-%05d", i);
      body += (i > offset ? "," : "") + ArtifactJson(id, "1.0." + std::to_string(i), "ENABLED");
    }
    // The count is the full total even on a short or empty page. That lets a test set the count
    // against what the pages really hold.
    return FakeResponse{200, body + R"(],"count":)" + std::to_string(total) + "}"};
  };
}

// Follows the listing through its stop conditions: a short page, an empty page, or as many entries
// as the count names. The expected queries show how many requests each one takes, and the rows
// show that no page is lost or repeated.
TEST(SchemasTest, MoreThanOnePageIsReadWholeIntoOneTable) {
  struct Case {
    int total, page_size, empty_from;
    int rows;
    std::vector<std::string> queries;
  };
  // The last row has a full page that already reaches the count of 500, so no second request
  // follows. In the row of 900 the first page is just as full but the count promises more, so
  // offset 500 is asked for, comes back empty and leaves 500 rows.
  const Case cases[] = {
      {1203, 500, -1, 1203, {"limit=500", "limit=500&offset=500", "limit=500&offset=1000"}},
      // A page shorter than asked for is the last, whatever the count says.
      {250, 100, -1, 100, {"limit=500"}},
      // A page that comes back empty ends the listing, whatever the count.
      {900, 500, 500, 500, {"limit=500", "limit=500&offset=500"}},
      {500, 500, -1, 500, {"limit=500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    Registry r;
    r.server.On("GET", kArtifacts, PagedListing(c.total, c.page_size, c.empty_from));
    RunResult run = r.home.Run({"schemas"}, "", {{"TZ", "UTC0"}});
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    for (size_t start = 0; start < run.out.size();) {
      size_t end = run.out.find('\n', start);
      lines.push_back(run.out.substr(start, end - start));
      start = end + 1;
    }
    // Two lines are added for the heading and the closing "OK". The assertion must stop the test
    // on a mismatch, because the loop below indexes the lines by row number.
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.rows + 2));
    EXPECT_EQ(lines[0].substr(0, 6), "Schema");
    for (int i = 0; i < c.rows; ++i) {
      char id[32];
      std::snprintf(id, sizeof id, "schema-%05d", i);
      // An assertion and not an expectation, so that one missing row does not produce a failure
      // for every row after it.
      ASSERT_EQ(lines[i + 1].substr(0, 12), id);
    }
    EXPECT_EQ(lines.back(), "OK");
    std::vector<std::string> queries;
    for (const RecordedRequest& request : r.server.requests()) {
      EXPECT_EQ(request.path, kArtifacts);
      queries.push_back(request.query);
    }
    EXPECT_EQ(queries, c.queries);
  }
}

// The three pages must be merged into a single object with the same two keys that one page has.
// The first entry is compared whole, to show that no field is dropped in merging, and entry 1202
// shows that the last page is included.
TEST(SchemasTest, JsonOfSeveralPagesIsOneObjectOfTheSameShape) {
  Registry r;
  r.server.On("GET", kArtifacts, PagedListing(1203, 500));
  RunResult run = r.home.Run({"schemas", "--json"});
  EXPECT_EQ(run.err, "");
  nlohmann::json printed = nlohmann::json::parse(run.out);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed["count"], 1203);
  // Must hold before entry 1202 is looked at.
  ASSERT_EQ(printed["artifacts"].size(), 1203u);
  EXPECT_EQ(printed["artifacts"][0],
            nlohmann::json::parse(ArtifactJson("schema-00000", "1.0.0", "ENABLED")));
  EXPECT_EQ(printed["artifacts"][1202]["id"], "schema-01202");
  EXPECT_EQ(r.server.requests().size(), 3u);
}

TEST(SchemasTest, FailuresAndNotFound) {
  struct Case {
    FakeResponse answer;
    std::string out, err;
  };
  // A 404 for the whole group prints both the "nothing found" line and the failure, and no "OK".
  // The 502 has a body that is not JSON, so its text is quoted as received. The last answer has
  // status 200 but an object where the list should be, and it fails while being decoded.
  const Case cases[] = {
      {NotFound("No group 'default'"), "No schemas were found.\n",
       ApiFailure(ServerError(404, "No group 'default'"))},
      {FakeResponse{502, "bad gateway", "text/plain"}, "",
       ApiFailure("Error response from server. Status code: 502; message: bad gateway")},
      {FakeResponse{200, R"({"artifacts":{},"count":1})"}, "",
       ApiFailure("type must be array, but is object")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.body);
    Registry r;
    r.server.On("GET", kArtifacts, c.answer);
    RunResult run = r.home.Run({"schemas"});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// --- schema ---------------------------------------------------------------------------------

TEST(SchemaTest, DetailsReports) {
  struct Case {
    std::vector<std::string> versions;
    std::string out;
  };
  // The line above the table speaks of the last version in the registry's list. "Version" is the
  // label from "name" and "Version ID" is the registry's own number. Columns are as wide as their
  // longest cell plus three blanks. The last column is not padded but still gets the three blanks,
  // so an empty comment leaves six blanks after the date.
  const Case cases[] = {
      // The latest version deprecated with a comment; an earlier comment on an enabled version
      // is not shown.
      {{VersionJson("1", "1.0.0", "ENABLED", "not shown"),
        VersionJson("2", "2.0.0", "DEPRECATED", "use v3")},
       "\nThe latest version of schema orders is deprecated: 'use v3'\n\n"
       "Version   Version ID   Schema   State        Updated                         Comment   \n"
       "1.0.0     1            orders   enabled      Thu, 04 May 2023 10:15:30 UTC      \n"
       "2.0.0     2            orders   deprecated   Thu, 04 May 2023 10:15:30 UTC   use v3   \n"
       "OK\n"},
      // Deprecated without a comment: the state word.
      {{VersionJson("1", "1.0.0", "DEPRECATED")},
       "\nThe latest version of schema orders is deprecated.\n\n"
       "Version   Version ID   Schema   State        Updated                         Comment   \n"
       "1.0.0     1            orders   deprecated   Thu, 04 May 2023 10:15:30 UTC      \n"
       "OK\n"},
      // A deprecated version that is not the latest does not change the message.
      {{VersionJson("1", "1.0.0", "DEPRECATED", "old"), VersionJson("2", "2.0.0", "DISABLED")},
       "\nThe latest version of schema orders is disabled.\n\n"
       "Version   Version ID   Schema   State        Updated                         Comment   \n"
       "1.0.0     1            orders   deprecated   Thu, 04 May 2023 10:15:30 UTC   old   \n"
       "2.0.0     2            orders   disabled     Thu, 04 May 2023 10:15:30 UTC      \n"
       "OK\n"},
      // The registry's list is empty: said so, not a failure.
      {{}, "No schema versions were found.\nOK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    Registry r;
    r.server.On("GET", std::string(kOrders) + "/versions",
                FakeResponse{200, VersionsJson(c.versions)});
    // A second positional argument is ignored.
    RunResult run = r.home.Run({"schema", "orders", "extra"}, "", {{"TZ", "UTC0"}});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_THAT(Sent(r.server),
                ElementsAre("GET /registry/groups/default/artifacts/orders/versions"));
  }
}

// The zone's abbreviation is shown only if the stamp's offset is the one the local zone had at
// that moment. In any other case the offset is printed and the time of day stays as it was sent.
TEST(SchemaTest, DatesInTheLocalZoneShowItsAbbreviation) {
  struct Case {
    std::string tz, stamp, shown;
  };
  // The long TZ value spells out its rules, CET one hour ahead of UTC and CEST from the last
  // Sunday in March to the last in October, so no zone database is needed. An offset of +0200 fits
  // May but not January. 29 February 2024 is a real date, while 30 February is not and is passed
  // through untouched, as is a stamp with a blank in place of the "T".
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2023-05-04T10:15:30+0200", "Thu, 04 May 2023 10:15:30 CEST"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2023-01-04T10:15:30+0100", "Wed, 04 Jan 2023 10:15:30 CET"},
      // Another offset than the local zone's at that moment: the offset, time not converted.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2023-01-04T10:15:30+0200", "Wed, 04 Jan 2023 10:15:30 +0200"},
      {"UTC0", "2024-02-29T23:59:59-0530", "Thu, 29 Feb 2024 23:59:59 -0530"},
      // Not of the registry's form: as received.
      {"UTC0", "2023-02-30T10:15:30+0000", "2023-02-30T10:15:30+0000"},
      {"UTC0", "2023-05-04 10:15:30+0000", "2023-05-04 10:15:30+0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    Registry r;
    r.server.On(
        "GET", std::string(kOrders) + "/versions",
        FakeResponse{200, VersionsJson({VersionJson("1", "1.0.0", "ENABLED", "", c.stamp)})});
    RunResult run = r.home.Run({"schema", "--name", "orders"}, "", {{"TZ", c.tz}});
    EXPECT_EQ(run.err, "");
    // The blanks on both sides tie the match to a whole table cell. Without them, a date with
    // something extra before or after it would pass too.
    EXPECT_THAT(run.out, HasSubstr("   " + c.shown + "   "));
  }
}

TEST(SchemaTest, VersionPrintsTheStoredDefinitionAsReceived) {
  const std::string definition =
      "{\"type\":\"record\",\"name\":\"Order\",\"namespace\":\"shop\",\"fields\":[]}";
  struct Case {
    std::vector<std::string> args;
    FakeResponse answer;
    std::string out, err;
  };
  // The definition is printed with one newline and no "OK", and --json makes no difference to it.
  // A 404 here gives only the "nothing found" line and leaves standard error empty, unlike the
  // listing of all schemas, which reports a failure as well.
  const Case cases[] = {
      {{"schema", "orders", "--version", "2"},
       FakeResponse{200, definition},
       definition + "\n",
       ""},
      {{"schema", "orders", "-v", "2", "--json"},
       FakeResponse{200, definition},
       definition + "\n",
       ""},
      // A union (or a bare type name) is no record: the answer does not decode.
      {{"schema", "orders", "--version", "2"},
       FakeResponse{200, R"(["null","string"])"},
       "",
       ApiFailure("type must be object, but is array")},
      {{"schema", "orders", "--version", "2"},
       NotFound("No version '2'"),
       "No schemas were found.\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Registry r;
    r.server.On("GET", std::string(kOrders) + "/versions/2", c.answer);
    RunResult run = r.home.Run(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_THAT(Sent(r.server),
                ElementsAre("GET /registry/groups/default/artifacts/orders/versions/2"));
  }
}

// A slash in the name has to travel as %2F and a blank as %20. Sent as it is, the slash would
// split the name into two path segments and address another resource. The message to the user
// shows the name as typed.
TEST(SchemaTest, NameWithSlashOrBlankIsOnePathSegment) {
  Registry r;
  const std::string path = std::string(kArtifacts) + "/team%2Forders%20v1";
  r.server.On("GET", path + "/versions",
              FakeResponse{200, VersionsJson({VersionJson("1", "1.0.0", "ENABLED")})});
  r.server.On("DELETE", path, FakeResponse{204, "", ""});
  EXPECT_EQ(r.home.Run({"schema", "team/orders v1", "--json"}).err, "");
  RunResult removed = r.home.Run({"schema-remove", "--name", "team/orders v1", "--force"});
  EXPECT_EQ(removed.err, "");
  EXPECT_EQ(removed.out, "Schema team/orders v1 and all versions removed.\nOK\n");
  // Both commands ran against the same server, so their requests appear here one after the other.
  EXPECT_THAT(Sent(r.server), ElementsAre("GET " + path + "/versions", "DELETE " + path));
}

// --- schema-verify --------------------------------------------------------------------------

TEST(SchemaVerifyTest, FileChecks) {
  struct Case {
    std::string file;
    std::vector<std::string> flags;
    std::string err;
  };
  // These files are refused by the plug-in itself, with no request sent. The second row gives a
  // name by flag and still fails, which shows that the file is checked in any case and not only
  // when the name has to come from it.
  const Case cases[] = {
      {R"({"type":"record","fields":[]})", {}, Failure("The schema name has not been set")},
      {R"({"name":"orders","type":{"type":"record"}})",
       {"--name", "x"},
       Failure("Unable to read schema in the supplied file:\ntype must be string, but is object")},
      {R"("string")",
       {},
       Failure("Unable to read schema in the supplied file:\n"
               "type must be object, but is string")},
      {R"({"name":"orders","fields":{}})",
       {},
       Failure("Unable to read schema in the supplied "
               "file:\ntype must be array, but is object")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Registry r;
    std::vector<std::string> args = {"schema-verify", r.SchemaFile(c.file)};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    RunResult run = r.home.Run(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(r.server.requests().empty());
  }
  // The missing file gets a home of its own outside the table, because its message contains the
  // path and so cannot be written down before the home exists.
  Registry r;
  RunResult missing = r.home.Run({"schema-verify", "--file", r.home.dir() + "/none.avsc"});
  EXPECT_EQ(missing.err, Failure("Unable to read schema in the supplied file:\nopen " +
                                 r.home.dir() + "/none.avsc: No such file or directory"));
}

// The check takes two requests: the versions are listed first, to learn whether the schema exists,
// and then the file is sent to the schema's "/test" path. A failed listing ends the command there,
// so a 404 becomes "not in the registry" without the second request.
TEST(SchemaVerifyTest, TheRegistryChecksTheFileAgainstTheLatestVersion) {
  struct Case {
    FakeResponse versions;
    // Empty means that the second request must not be sent at all; the expected number of requests
    // follows from it.
    std::optional<FakeResponse> test;
    std::string out, err;
  };
  const std::string versions = VersionsJson({VersionJson("1", "1.0.0", "ENABLED")});
  const Case cases[] = {
      {FakeResponse{200, versions}, FakeResponse{204, "", ""},
       "Schema file is valid and compatible with the latest version of schema Order.\nOK\n", ""},
      {FakeResponse{200, versions},
       FakeResponse{409, R"({"message":"Incompatible artifact: Order [AVRO]","error_code":409})"},
       "", ApiFailure(ServerError(409, "Incompatible artifact: Order [AVRO]"))},
      {NotFound("No artifact with ID 'Order' in group 'default' was found."), std::nullopt, "",
       Failure("Schema Order is not in the registry.")},
      {FakeResponse{500, R"({"message":"down"})"}, std::nullopt, "",
       ApiFailure(ServerError(500, "down"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    Registry r;
    r.server.On("GET", std::string(kArtifacts) + "/Order/versions", c.versions);
    if (c.test) r.server.On("PUT", std::string(kArtifacts) + "/Order/test", *c.test);
    RunResult run = r.home.Run({"schema-verify", r.SchemaFile(kOrderSchema)});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    std::vector<RecordedRequest> sent = r.server.requests();
    // Stops the test before the second request is indexed.
    ASSERT_EQ(sent.size(), c.test ? 2u : 1u);
    EXPECT_EQ(sent[0].Line(), "GET /registry/groups/default/artifacts/Order/versions");
    if (c.test) {
      EXPECT_EQ(sent[1].Line(), "PUT /registry/groups/default/artifacts/Order/test");
      EXPECT_EQ(sent[1].body, kOrderSchema);
      // The name and type headers belong to adding a schema; a check must not carry them.
      EXPECT_FALSE(sent[1].HasHeader("X-Registry-Name"));
      EXPECT_FALSE(sent[1].HasHeader("X-Registry-ArtifactType"));
    }
  }
}

// --- schema-add -----------------------------------------------------------------------------

constexpr char kCreated[] =
    R"({"groupId":"default","id":"Order","version":"1","type":"AVRO","globalId":7,)"
    R"("state":"ENABLED","name":"1.0.0","createdOn":"2023-05-04T10:15:30+0000"})";

// The listing decides the route. A 404 means a new schema, posted to the collection with its name
// in X-Registry-ArtifactId. A 200 means a new version, posted below the schema, where the path
// already names it and that header is absent. Without --version the label is 1.0.0.
TEST(SchemaAddTest, NewSchemaAndNewVersionWithTheirHeaders) {
  struct Case {
    FakeResponse versions;
    std::vector<std::string> flags;
    std::string post_path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string version_label;
  };
  const Case cases[] = {
      {NotFound("No artifact"),
       {},
       kArtifacts,
       {{"X-Registry-ArtifactId", "Order"},
        {"X-Registry-ArtifactType", "AVRO"},
        {"X-Registry-Name", "1.0.0"}},
       "1.0.0"},
      {FakeResponse{200, VersionsJson({VersionJson("1", "1.0.0", "ENABLED")})},
       {"--version", "2.0.0"},
       std::string(kArtifacts) + "/Order/versions",
       {{"X-Registry-ArtifactType", "AVRO"}, {"X-Registry-Name", "2.0.0"}},
       "2.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.post_path);
    Registry r;
    r.server.On("GET", std::string(kArtifacts) + "/Order/versions", c.versions);
    // Both rows get the same canned answer, labelled 1.0.0. In the second row the table therefore
    // shows 1.0.0, while the closing line names the 2.0.0 that was asked for: the table comes from
    // the answer and the closing line from the command. The answer's globalId is 7 and its version
    // is 1, so the "Version ID" of 1 is taken from "version".
    r.server.On("POST", c.post_path, FakeResponse{200, kCreated});
    std::vector<std::string> args = {"schema-add", r.SchemaFile(kOrderSchema)};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    RunResult run = r.home.Run(args, "", {{"TZ", "UTC0"}});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        run.out,
        "\nThe latest version of schema Order is enabled.\n\n"
        "Version   Version ID   Schema   State     Updated                         Comment   \n"
        "1.0.0     1            Order    enabled   Thu, 04 May 2023 10:15:30 UTC      \n"
        "\nAdded version " +
            c.version_label + " of schema Order to the registry.\nOK\n");
    std::vector<RecordedRequest> sent = r.server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Line(), "POST " + c.post_path);
    EXPECT_EQ(sent[1].body, kOrderSchema);  // byte for byte
    for (const auto& [name, value] : c.headers) EXPECT_EQ(sent[1].Header(name), value) << name;
    // Three headers in a row mark the case of a new schema, the only one that may send the id
    // header. A row with another number of headers would need this test changed.
    EXPECT_EQ(sent[1].HasHeader("X-Registry-ArtifactId"), c.headers.size() == 3);
    EXPECT_EQ(sent[1].Header("Content-Type"), "application/json");
  }
}

TEST(SchemaAddTest, JsonPrintsTheAnswerOnlyAndTraceHidesCredentials) {
  Registry r;
  r.server.On("GET", std::string(kArtifacts) + "/Order/versions", NotFound("No artifact"));
  r.server.On("POST", kArtifacts, FakeResponse{200, kCreated});
  // With --json neither the table nor the closing lines are printed, just the registry's answer
  // and a newline.
  RunResult json = r.home.Run({"schema-add", r.SchemaFile(kOrderSchema), "--json"});
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.out, std::string(kCreated) + "\n");

  RunResult traced = r.home.Run({"schema-add", r.SchemaFile(kOrderSchema), "--trace", "info"});
  // The log writes the same "Bearer <api key>" for this SCRAM login as for a token login, so it
  // does not show the scheme that was really sent. The schema text is logged in full, line breaks
  // included.
  EXPECT_THAT(traced.out,
              HasSubstr("curl -k -X POST -H \"Accept:application/json\" -H \"Authorization:Bearer "
                        "<api key>\" -H \"X-Registry-ArtifactId:Order\" -H "
                        "\"X-Registry-Name:1.0.0\" -H \"X-Registry-ArtifactType:AVRO\" " +
                        r.server.url() + kArtifacts + " --data '" + kOrderSchema + "'\n"));
  EXPECT_THAT(traced.out, Not(HasSubstr("dXNlcjpwYXNz")));
}

TEST(SchemaAddTest, RegistryRefusalPrintsThreeLines) {
  Registry r;
  // An empty list still comes with status 200, so the schema counts as existing and the POST goes
  // to its versions path, not to the collection.
  r.server.On("GET", std::string(kArtifacts) + "/Order/versions",
              FakeResponse{200, VersionsJson({})});
  r.server.On("POST", std::string(kArtifacts) + "/Order/versions", NotFound("gone"));
  RunResult run = r.home.Run({"schema-add", r.SchemaFile(kOrderSchema), "-v", "3.0.0"});
  EXPECT_EQ(run.out, "");
  // The failures go from the particular to the general: the registry's own answer, what it means,
  // and what the command could not do. Their order is part of the check.
  EXPECT_EQ(run.err, ApiFailure(ServerError(404, "gone")) +
                         Failure("Schema Order is not in the registry.") +
                         Failure("Unable to add version 3.0.0 of schema Order to the registry."));
}

TEST(SchemaAddTest, InteractiveQuestionsReplaceTheFlags) {
  Registry r;
  std::string file = r.SchemaFile(kOrderSchema);
  // Only the name typed at the prompt has an answer registered. If the --name flag won over it,
  // the listing would go to another path.
  r.server.On("GET", std::string(kArtifacts) + "/payments/versions", NotFound("No artifact"));
  r.server.On("POST", kArtifacts, FakeResponse{200, kCreated});
  // The input is read line by line: the name, an empty line that is refused, the version, and the
  // file. The answers replace --name and -v, but --json still applies, so the questions are
  // followed by the bare answer of the registry. The typed answers appear in the expected output
  // because they are echoed there.
  RunResult run =
      r.home.Run({"schema-add", "--interactive", "--name", "flagged", "-v", "9.9.9", "--json"},
                 "payments\n\n4.1.0\n" + file + "\n");
  EXPECT_EQ(run.err, "");
  // An empty answer is refused and the question asked again.
  EXPECT_EQ(run.out,
            "Schema name.> payments\nSchema version.> \nPlease enter value.\n"
            "Schema version.> 4.1.0\nPath to the file containing the schema.> " +
                file + "\n" + kCreated + "\n");
  std::vector<RecordedRequest> sent = r.server.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].Header("X-Registry-ArtifactId"), "payments");
  EXPECT_EQ(sent[1].Header("X-Registry-Name"), "4.1.0");
}

// After the name the input is over. The first read past it counts as an empty answer and the
// question is repeated; the second ends the questions with a failure. The command then finds that
// it has no file and reports that as well, before sending anything.
TEST(SchemaAddTest, InteractiveInputEndingStopsTheQuestions) {
  Registry r;
  RunResult run = r.home.Run({"schema-add", "--interactive"}, "payments\n");
  EXPECT_EQ(run.out,
            "Schema name.> payments\nSchema version.> \nPlease enter value.\nSchema version.> ");
  EXPECT_EQ(run.err, Failure("Unable to process input\nCould not read from input: EOF") +
                         Failure("Path to schema file has not been set"));
  EXPECT_TRUE(r.server.requests().empty());
}

// --- schema-modify --------------------------------------------------------------------------

TEST(SchemaModifyTest, WalksTheVersions) {
  // One version in each state, so that a change to any of the three finds one version already
  // there.
  const std::string three =
      VersionsJson({VersionJson("1", "1.0.0", "ENABLED"), VersionJson("2", "2.0.0", "DISABLED"),
                    VersionJson("3", "3.0.0", "DEPRECATED", "old")});
  const std::string v = std::string("PUT ") + kOrders + "/versions/";
  struct Case {
    std::vector<std::string> args;
    std::string stdin_text;
    std::vector<std::string> changes;
    std::string out;
  };
  // A version already in the wanted state gets no state request: disabling all skips version 2.
  // The command still reports success when nothing had to change. Only --disable asks for
  // confirmation. A comment is written to every chosen version, so version 3, already deprecated,
  // gets its metadata changed but not its state, and an empty comment sends nothing.
  const Case cases[] = {
      {{"schema-modify", "orders", "--disable", "--force"},
       "",
       {v + "1/state {\"state\":\"DISABLED\"}", v + "3/state {\"state\":\"DISABLED\"}"},
       "Schema orders modified\nOK\n"},
      {{"schema-modify", "orders", "--disable"},
       "y\n",
       {v + "1/state {\"state\":\"DISABLED\"}", v + "3/state {\"state\":\"DISABLED\"}"},
       "Disable all versions of schema orders? [y/n]> y\nSchema orders modified\nOK\n"},
      {{"schema-modify", "--name", "orders", "--version", "2", "--disable"},
       "y\n",
       {},
       "Disable version id 2 of schema orders? [y/n]> y\nSchema orders modified\nOK\n"},
      {{"schema-modify", "orders", "--version", "2", "--deprecate"},
       "",
       {v + "2/state {\"state\":\"DEPRECATED\"}"},
       "Schema orders modified\nOK\n"},
      // The metadata first, with the version's own label, then the state.
      {{"schema-modify", "orders", "--deprecate", "--comment", "use orders-v2"},
       "",
       {v + "1/meta {\"name\":\"1.0.0\",\"description\":\"use orders-v2\"}",
        v + "1/state {\"state\":\"DEPRECATED\"}",
        v + "2/meta {\"name\":\"2.0.0\",\"description\":\"use orders-v2\"}",
        v + "2/state {\"state\":\"DEPRECATED\"}",
        v + "3/meta {\"name\":\"3.0.0\",\"description\":\"use orders-v2\"}"},
       "Schema orders modified\nOK\n"},
      {{"schema-modify", "orders", "--comment", ""}, "", {}, "Schema orders modified\nOK\n"},
      {{"schema-modify", "orders", "--enable", "-v", "3"},
       "",
       {v + "3/state {\"state\":\"ENABLED\"}"},
       "Schema orders modified\nOK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Registry r;
    r.server.On("GET", std::string(kOrders) + "/versions", FakeResponse{200, three});
    // Every version accepts both kinds of request, so a change that should not have been sent is
    // answered like the others and shows up in the comparison of requests.
    for (const char* id : {"1", "2", "3"}) {
      r.server.On("PUT", std::string(kOrders) + "/versions/" + id + "/state",
                  FakeResponse{204, "", ""});
      r.server.On("PUT", std::string(kOrders) + "/versions/" + id + "/meta",
                  FakeResponse{204, "", ""});
    }
    RunResult run = r.home.Run(c.args, c.stdin_text);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // Each command starts with this listing, from which it takes the states and labels. The
    // changes must then follow in exactly the order given, with their bodies.
    std::vector<std::string> expected = {std::string("GET ") + kOrders + "/versions"};
    expected.insert(expected.end(), c.changes.begin(), c.changes.end());
    EXPECT_EQ(Sent(r.server), expected);
    for (const RecordedRequest& request : r.server.requests()) {
      if (request.method == "PUT") {
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
      }
    }
  }
}

// The versions are changed one at a time, with nothing undone after a failure. The requests that
// arrived therefore show how far the walk came and that it did not go on.
TEST(SchemaModifyTest, FailuresStopTheWalk) {
  const std::string three =
      VersionsJson({VersionJson("1", "1.0.0", "ENABLED"), VersionJson("2", "2.0.0", "ENABLED"),
                    VersionJson("3", "3.0.0", "ENABLED")});
  const std::string v = std::string("PUT ") + kOrders + "/versions/";
  struct Case {
    std::vector<std::string> args;
    FakeResponse listing;
    std::vector<std::string> sent;
    std::string err;
  };
  // A version id that is not in the listing, like 7, is refused after the listing alone. A 404 on
  // the listing is reported for the schema, and a 404 on a change for the version. The 500 is
  // passed on as the registry's own message.
  const Case cases[] = {
      // Version 1 stays changed; version 3 is never sent.
      {{"schema-modify", "orders", "--disable", "--force"},
       FakeResponse{200, three},
       {"GET", v + "1/state {\"state\":\"DISABLED\"}", v + "2/state {\"state\":\"DISABLED\"}"},
       ApiFailure(ServerError(500, "storage failure"))},
      // A failed metadata request sends no state request.
      {{"schema-modify", "orders", "--deprecate", "-c", "x", "-v", "2"},
       FakeResponse{200, three},
       {"GET", v + "2/meta {\"name\":\"2.0.0\",\"description\":\"x\"}"},
       Failure("Version id 2 of schema orders is not in the registry.")},
      {{"schema-modify", "orders", "--enable", "-v", "7"},
       FakeResponse{200, three},
       {"GET"},
       Failure("Version id 7 of schema orders is not in the registry.")},
      {{"schema-modify", "orders", "--enable"},
       NotFound("No artifact"),
       {"GET"},
       Failure("Schema orders is not in the registry.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Registry r;
    r.server.On("GET", std::string(kOrders) + "/versions", c.listing);
    // Version 1 can be changed, while both requests for version 2 fail, each in its own way. That
    // makes version 2 the point where the walk has to stop.
    r.server.On("PUT", std::string(kOrders) + "/versions/1/state", FakeResponse{204, "", ""});
    r.server.On("PUT", std::string(kOrders) + "/versions/2/state",
                FakeResponse{500, R"({"message":"storage failure"})"});
    r.server.On("PUT", std::string(kOrders) + "/versions/2/meta", NotFound("No version 2"));
    RunResult run = r.home.Run(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    std::vector<std::string> expected = c.sent;
    // The rows write just "GET" for the listing, and the full line is filled in here. The first
    // entry is overwritten without a check, so each row needs at least one.
    expected[0] = std::string("GET ") + kOrders + "/versions";
    EXPECT_EQ(Sent(r.server), expected);
  }
}

// --- schema-remove --------------------------------------------------------------------------

TEST(SchemaRemoveTest, ConfirmedRemovesEveryVersion) {
  struct Case {
    std::vector<std::string> args;
    std::string stdin_text;
    FakeResponse answer;
    std::string out, err;
  };
  // A 404 is turned into a plain sentence about the schema, while other refusals such as the 403
  // are passed on as a failed API request. In both cases nothing is printed to standard output, so
  // a removal that failed cannot look like a success.
  const Case cases[] = {
      {{"schema-remove", "orders"},
       "y\n",
       FakeResponse{204, "", ""},
       "Remove schema orders and all versions? [y/n]> y\n"
       "Schema orders and all versions removed.\nOK\n",
       ""},
      {{"schema-remove", "--name", "orders", "--force"},
       "",
       FakeResponse{204, "", ""},
       "Schema orders and all versions removed.\nOK\n",
       ""},
      {{"schema-remove", "orders", "--force"},
       "",
       NotFound("No artifact"),
       "",
       Failure("Schema orders is not in the registry.")},
      {{"schema-remove", "orders", "--force"},
       "",
       FakeResponse{403, R"({"message":"denied"})"},
       "",
       ApiFailure(ServerError(403, "denied"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Registry r;
    r.server.On("DELETE", kOrders, c.answer);
    RunResult run = r.home.Run(c.args, c.stdin_text);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // One DELETE on the schema itself covers all its versions. There is no listing beforehand,
    // which is why a missing schema is noticed only through the answer to this request.
    EXPECT_THAT(Sent(r.server), ElementsAre(std::string("DELETE ") + kOrders));
  }
}

}  // namespace
}  // namespace vn::testing
