/*
 * Runs the plug-in's Kafka user commands against a fake admin API and compares what they print and
 * send with literal text. A test usually registers canned answers on a fresh OidcFixture, runs one
 * command through it, then checks standard output, standard error and the requests recorded by the
 * server. UserJson, the ACL constants and Patch build both the answers and the expected requests,
 * so a change to one of them moves many expectations at once. Comparisons are mostly on exact
 * text, which makes column padding, the order of JSON members and final newlines part of what is
 * tested.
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
using Json = nlohmann::json;

// Shared by the written configuration, the header check in Run and the trace test, which searches
// the output for it. It has to be a text that would not turn up in the output by chance.
constexpr char kToken[] = "e2e-access-token-4711";

// A fake admin API and a plug-in home initialised for it as a device-OIDC user whose access
// token does not expire (the Kafka user commands refuse SCRAM users).
struct OidcFixture {
  // The constructor body needs server.url(), so the server must already exist when the
  // configuration is written; as a member it is built before that body runs.
  FakeHttpServer server;
  PluginHome home;
  // Writes the configuration that points the plug-in at this fixture's own server, so routes and
  // recorded requests belong to one fixture and do not mix between cases.
  OidcFixture() {
    home.WriteFile("plugins/varnis/config.json", Json{{"auth-type", "device-oidc"},
                                                      {"access-token", kToken},
                                                      {"refresh-token", "e2e-refresh"},
                                                      {"expiry", "0001-01-01T00:00:00Z"},
                                                      {"endpoints", {{"api-url", server.url()}}}}
                                                     .dump());
  }
  // Expects exit status 0 for refused and failed commands too; tests tell failure from success by
  // the printed text. The checks are EXPECTs, so the result is still returned and the caller's own
  // comparisons still run.
  RunResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    RunResult run = home.Run(args, stdin_text);
    EXPECT_EQ(run.exit_status, 0);
    // Goes over what the server has recorded so far, not just this command's requests. When
    // nothing was sent the loop has no effect, so a test that wants a request must check Sent
    // itself.
    for (const RecordedRequest& request : server.requests()) {
      EXPECT_EQ(request.Header("Authorization"), std::string("Bearer ") + kToken);
      EXPECT_EQ(request.Header("Accept"), "application/json");
    }
    return run;
  }
};

// Wraps the message in the same Failure block that refusals use, under a fixed first line. Tests
// append a second Failure to it where a command reports the API error and then its own conclusion.
std::string ApiFailure(const std::string& message) {
  return Failure("Varnis API request failed:\n" + message);
}

// Runs a refused command as an OIDC user: exactly `err` on standard error, `out` on standard
// output, and nothing sent.
void ExpectOidcRefused(const std::vector<std::string>& args, const std::string& err,
                       const std::string& out = "") {
  // Names the arguments in any failure message, since callers run this helper in a loop over many
  // commands.
  SCOPED_TRACE(::testing::PrintToString(args));
  // No route is registered: the command is expected to stop before it contacts the server, which
  // the empty Sent list at the end confirms.
  OidcFixture f;
  RunResult run = f.Run(args);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.out, out);
  EXPECT_THAT(Sent(f.server), ElementsAre());
}

// A Kafka user answer with the given ACL list.
std::string UserJson(const std::string& acls) {
  // The ACL text is spliced in unquoted, so it must itself be valid JSON: an array, or null for a
  // user without a list. Everything else is fixed to bob, and the member order matters because the
  // --json tests compare the text as it stands.
  return R"({"name":"bob","authentication":"tls","authorization":{"type":"simple","acls":)" + acls +
         R"(},"username":"CN=bob","secret":"bob"})";
}

// Carries its operation in the single "operation" member, while the constants further down use the
// "operations" list. The ACL tests need both forms, to show that a stored single operation is
// matched, merged and removed like a listed one.
constexpr char kReadT[] =
    R"({"host":"*","operation":"Read","resource":{"name":"t","patternType":"literal","type":"topic"}})";

// The table for the fixed members of UserJson. A column is as wide as its longest cell plus three
// spaces: "Username" gives 8 + 3 = 11, so "CN=bob" is followed by five. The last column is not
// padded to its heading, just followed by three spaces. The blank line separates it from the ACL
// table.
constexpr char kUserTable[] =
    "KafkaUser name   Authentication   Authorization   Username   Secret   \n"
    "bob              tls              simple          CN=bob     bob   \n"
    "\n";

// The body for a TLS producer named bob on topic t with no pattern flags. It is compared as text,
// so the members must stay in this order. The trace test and the refused creations expect it as
// well, and their arguments must keep matching it.
constexpr char kCreateBody[] =
    R"({"name":"bob","canConsume":false,"canProduce":true,"canCreate":false,)"
    R"("authentication":"tls","topics":"t","topicsPatternType":"literal","consumerGroup":"",)"
    R"("consumerGroupPatternType":"literal","transactionalId":"",)"
    R"("transactionalIdPatternType":"literal"})";

// Goes through ExpectRefused instead of ExpectOidcRefused, because the refusal comes from the kind
// of sign-in and not from the arguments.
TEST(KafkaUsersTest, ScramUsersAreRefusedEveryCommand) {
  for (const char* command : {"kafka-users", "kafka-user", "kafka-user-create", "kafka-user-delete",
                              "kafka-user-acl-add", "kafka-user-acl-remove"}) {
    std::vector<std::string> args = {command};
    // The list command takes no user name; the others get a valid one, so a missing name cannot be
    // the reason for the refusal.
    if (args[0] != "kafka-users") args.insert(args.end(), {"--name", "bob"});
    ExpectRefused(args, Failure(std::string("The ") + command +
                                " command cannot be used with SCRAM-SHA-512 authentication."));
  }
}

TEST(KafkaUsersTest, ListsTheUsersInTheOrderReceived) {
  OidcFixture f;
  // The names arrive out of alphabetical order, so a command that sorted them would fail here. In
  // the list "authorization" is a plain string, whereas a single user's answer holds an object
  // with the type and the ACLs.
  f.server.On("GET", "/strimzi/kafkauser",
              FakeResponse{200, R"([{"name":"orders-app","authentication":"scram-sha-512",)"
                                R"("authorization":"simple"},{"name":"bob","authentication":"tls",)"
                                R"("authorization":"simple"}])"});
  RunResult run = f.Run({"kafka-users"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "KafkaUser name   Authentication   Authorization   \n"
            "orders-app       scram-sha-512    simple   \n"
            "bob              tls              simple   \n"
            "OK\n");
  EXPECT_THAT(Sent(f.server), ElementsAre("GET /strimzi/kafkauser"));
}

TEST(KafkaUsersTest, ListAnswers) {
  struct Case {
    FakeResponse answer;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  // The outer spaces and the unknown "extra" member would both be lost if the program parsed the
  // answer and wrote it out again, so matching this text shows that it is passed through.
  const std::string listed = R"( [{"name":"bob","authentication":"tls","extra":1}] )";
  // A null list counts as an empty one. A 404 also prints the "none found" line, but without the
  // closing OK and with the API error beside it; a 500 leaves standard output empty. With --json a
  // successful run prints no OK either, so the output stays plain JSON.
  const Case cases[] = {
      {{200, "[]"}, {"kafka-users"}, "No KafkaUsers were found.\nOK\n", ""},
      {{200, "null"}, {"kafka-users"}, "No KafkaUsers were found.\nOK\n", ""},
      // The answer text as received, members the program does not know included.
      {{200, listed}, {"kafka-users", "--json"}, listed + "\n", ""},
      {{404, R"({"message":"no users"})"},
       {"kafka-users"},
       "No KafkaUsers were found.\n",
       ApiFailure("Error response from server. Status code: 404. no users")},
      {{500, R"({"message":"down"})"},
       {"kafka-users", "--json"},
       "",
       ApiFailure("Error response from server. Status code: 500. down")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.body);
    OidcFixture f;
    f.server.On("GET", "/strimzi/kafkauser", c.answer);
    RunResult run = f.Run(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // One request whatever the status: an error answer is not followed by another attempt.
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /strimzi/kafkauser"));
  }
}

TEST(KafkaUserTest, NameFromTheFlagOrTheOnlyArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  // A name given by flag makes further arguments harmless: "-n bob other more" reads bob, while
  // two bare names are refused in NameRefusals. In the last case the space becomes %20, the slash
  // %2F and the percent sign %25, so "a b/c%d" turns into "a%20b%2Fc%25d" and the slash does not
  // start a new segment.
  const Case cases[] = {
      {{"kafka-user", "bob"}, "/strimzi/kafkauser/bob"},
      {{"kafka-user", "--name", "bob"}, "/strimzi/kafkauser/bob"},
      {{"kafka-user", "-n", "bob", "other", "more"}, "/strimzi/kafkauser/bob"},
      // One escaped path segment.
      {{"kafka-user", "a b/c%d"}, "/strimzi/kafkauser/a%20b%2Fc%25d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    OidcFixture f;
    // The route is registered under the escaped path, but the answer describes bob in every case.
    // The printed table is therefore the same throughout, and it is the path in the recorded
    // request that tells the cases apart.
    f.server.On("GET", c.path, FakeResponse{200, UserJson(std::string("[") + kReadT + "]")});
    RunResult run = f.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::string(kUserTable) +
                           "Resource type   Name   Pattern type   Host   Operations   \n"
                           "topic           t      literal        *      Read   \n"
                           "OK\n");
    EXPECT_THAT(Sent(f.server), ElementsAre("GET " + c.path));
  }
}

TEST(KafkaUserTest, AclTable) {
  struct Case {
    std::string acls;
    std::string table;
  };
  // The longest host has 17 characters, so the Host column takes 17 + 3 = 20, and "*" is followed
  // by 19 spaces. The ACL without a resource still gets a row: its first three cells are blank, 16
  // + 7 + 15 = 38 spaces, before the host "h".
  const Case cases[] = {
      {"[]", "No ACLs found.\n"},
      {"null", "No ACLs found.\n"},
      // The single operation wins over the list; a list is joined; no resource, empty cells.
      {R"([{"host":"*","operation":"Read","operations":["Write","Create"],)"
       R"("resource":{"name":"t","patternType":"literal","type":"topic"}},)"
       R"({"host":"10.0.0.1,10.0.0.2","operations":["Describe","Read"],)"
       R"("resource":{"name":"app-","patternType":"prefix","type":"group"}},)"
       R"({"host":"h","operations":["Write"]}])",
       "Resource type   Name   Pattern type   Host                Operations   \n"
       "topic           t      literal        *                   Read   \n"
       "group           app-   prefix         10.0.0.1,10.0.0.2   Describe, Read   \n"
       "                                      h                   Write   \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acls);
    OidcFixture f;
    f.server.On("GET", "/strimzi/kafkauser/bob", FakeResponse{200, UserJson(c.acls)});
    RunResult run = f.Run({"kafka-user", "bob"});
    EXPECT_EQ(run.err, "");
    // The user table comes out the same whatever the ACLs are, so just the second table varies
    // between the cases.
    EXPECT_EQ(run.out, std::string(kUserTable) + c.table + "OK\n");
  }
}

TEST(KafkaUserTest, JsonAndFailures) {
  struct Case {
    FakeResponse answer;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const std::string user = UserJson("[]");
  // A 404 adds a line on standard output, a 403 does not. The last case has status 200 and still
  // fails, because the content type is checked as well as the status.
  const Case cases[] = {
      {{200, user}, {"kafka-user", "bob", "--json"}, user + "\n", ""},
      {{404, R"({"message":"KafkaUser bob not found"})"},
       {"kafka-user", "bob"},
       "No KafkaUsers were found.\n",
       ApiFailure("Error response from server. Status code: 404. KafkaUser bob not found")},
      {{403, R"({"message":"forbidden"})"},
       {"kafka-user", "bob"},
       "",
       ApiFailure("Error response from server. Status code: 403. forbidden")},
      {{200, "<html/>", "text/html"},
       {"kafka-user", "bob"},
       "",
       ApiFailure("Content Type text/html is not supported.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.body);
    OidcFixture f;
    f.server.On("GET", "/strimzi/kafkauser/bob", c.answer);
    RunResult run = f.Run(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /strimzi/kafkauser/bob"));
  }
}

TEST(KafkaUserTest, NameRefusals) {
  const std::string missing = Failure("KafkaUser name has not been set.");
  // An empty --name and two bare names count as no name at all. The delete cases pass --force so
  // that no question can appear on standard output, which is expected to be empty. The first list
  // spells out its type because a range-for over a braced list needs one element to deduce the
  // type from.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"kafka-user"},
                                               {"kafka-user", "bob", "alice"},
                                               {"kafka-user", "--name", ""},
                                               {"kafka-user-delete", "--force"},
                                               {"kafka-user-delete", "bob", "alice", "--force"}}) {
    ExpectOidcRefused(args, missing);
  }
}

TEST(KafkaUserTest, TraceShowsTheAddressAndACurlLineWithoutTheToken) {
  OidcFixture f;
  f.server.On("POST", "/strimzi/ui/kafkauser", FakeResponse{200, UserJson("[]")});
  // Short flags are given on purpose: the trace is expected to show them under their long names,
  // "--name bob --auth-type tls". The other flags are those that produce kCreateBody.
  RunResult run = f.Run({"kafka-user-create", "-n", "bob", "-a", "tls", "-p", "-t", "t", "--trace",
                         "info", "--json"});
  std::string url = f.server.url() + "/strimzi/ui/kafkauser";
  EXPECT_THAT(run.out, HasSubstr("[kafka-user-create] Kafkauser API endpoint : " + url + "\n"));
  // The curl line carries a placeholder where the bearer token would be, but the complete address
  // and body, so its text depends on kCreateBody too.
  EXPECT_THAT(run.out, HasSubstr("[kafka-user-create] curl -k -X POST -H "
                                 "\"Accept:application/json\" -H \"Authorization:Bearer <api "
                                 "key>\" " +
                                 url + " --data '" + kCreateBody + "'\n"));
  EXPECT_THAT(run.out, HasSubstr("Trace start : kafka-user-create --name bob --auth-type tls "));
  // Both streams are searched, as the token must not show up in either one.
  EXPECT_THAT(run.out + run.err, Not(HasSubstr(kToken)));
}

// Compares the complete body that is sent: members the user did not set are still present, as
// false, an empty string or "literal".
TEST(KafkaUserCreateTest, SendsEveryMemberOfTheBody) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
    // Printed on standard output ahead of the user table, one line for each ignored argument.
    std::string notices;
  };
  // In the third case "--topic t --topic-pattern prefix" loses to --all-topics, so the body has
  // "*" with "literal". There are two notices and not three because no --group was given beside
  // --all-groups, so nothing was ignored there.
  const Case cases[] = {
      // A TLS producer without pattern flags: literal everywhere, no group, no transactional id.
      {{"kafka-user-create", "--name", "bob", "--auth-type", "tls", "--producer", "--topic", "t"},
       kCreateBody,
       ""},
      {{"kafka-user-create", "-n", "bob", "-a", "scram-sha-512", "-c", "-t", "orders",
        "--topic-pattern", "prefix", "-g", "app-", "--group-pattern", "prefix", "-x", "tx",
        "--txnid-pattern", "prefix"},
       R"({"name":"bob","canConsume":true,"canProduce":false,"canCreate":false,)"
       R"("authentication":"scram-sha-512","topics":"orders","topicsPatternType":"prefix",)"
       R"("consumerGroup":"app-","consumerGroupPatternType":"prefix","transactionalId":"tx",)"
       R"("transactionalIdPatternType":"prefix"})",
       ""},
      // An all-flag binds "*" literally; the single name beside it is ignored with a notice.
      {{"kafka-user-create", "-n", "bob", "-a", "tls", "-p", "--all-topics", "--topic", "t",
        "--topic-pattern", "prefix", "--all-groups", "--all-txnids", "-x", "tx"},
       R"({"name":"bob","canConsume":false,"canProduce":true,"canCreate":false,)"
       R"("authentication":"tls","topics":"*","topicsPatternType":"literal","consumerGroup":"*",)"
       R"("consumerGroupPatternType":"literal","transactionalId":"*",)"
       R"("transactionalIdPatternType":"literal"})",
       "--topic argument ignored as --all-topics was supplied.\n"
       "--txnid argument ignored as --all-txnids was supplied.\n"},
      {{"kafka-user-create", "-n", "bob", "-a", "tls", "--consumer", "--producer",
        "--schema-topic-create", "-t", "t", "-g", "g"},
       R"({"name":"bob","canConsume":true,"canProduce":true,"canCreate":true,)"
       R"("authentication":"tls","topics":"t","topicsPatternType":"literal","consumerGroup":"g",)"
       R"("consumerGroupPatternType":"literal","transactionalId":"",)"
       R"("transactionalIdPatternType":"literal"})",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    OidcFixture f;
    // The answer is the same for every case and unrelated to the flags; the printed tables come
    // from it. What the flags did is seen in the request body alone.
    f.server.On("POST", "/strimzi/ui/kafkauser",
                FakeResponse{200, UserJson(std::string("[") + kReadT + "]")});
    RunResult run = f.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.notices + kUserTable +
                           "Resource type   Name   Pattern type   Host   Operations   \n"
                           "topic           t      literal        *      Read   \n"
                           "\nCreated KafkaUser bob.\nOK\n");
    EXPECT_THAT(Sent(f.server), ElementsAre("POST /strimzi/ui/kafkauser " + c.body));
  }
}

TEST(KafkaUserCreateTest, JsonPrintsTheAnswerAsReceived) {
  OidcFixture f;
  // The answer ends with its own newline and the expected output has one more, which shows that
  // the text is neither trimmed nor re-formatted. Status 201 is accepted like 200, and no
  // "Created" line or OK follows the JSON.
  std::string answer = UserJson("[]") + "\n";
  f.server.On("POST", "/strimzi/ui/kafkauser", FakeResponse{201, answer});
  RunResult run = f.Run({"kafka-user-create", "-n", "bob", "-a", "tls", "-p", "-t", "t", "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, answer + "\n");
}

TEST(KafkaUserCreateTest, ChecksInOrderAndSendsNothing) {
  const std::vector<std::string> base = {"kafka-user-create", "-n", "bob", "-a", "tls"};
  // Works on a copy of base, so each case starts from the same name and authentication type and
  // adds just what it is about.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case is complete except for one fault, so the message identifies the check that stopped
  // it. Values are compared with case: "TLS", "PREFIX" and "Literal" are refused. An empty topic
  // pattern is refused even with --all-topics, although that flag would bind the topic as literal
  // anyway.
  const Case cases[] = {
      {{"kafka-user-create", "-a", "tls", "-p", "-t", "t"}, "KafkaUser name has not been set."},
      {{"kafka-user-create", "-n", "bob", "-p", "-t", "t"},
       "Authentication type has not been set. Specify one of 'tls' or 'scram-sha-512'."},
      {{"kafka-user-create", "-n", "bob", "-a", "TLS", "-p", "-t", "t"},
       "Authentication type must be one of 'tls' or 'scram-sha-512'."},
      {with({"-t", "t"}), "Missing argument. Specify 'producer' or 'consumer'."},
      {with({"-p"}), "Topic name has not been set. Specify '--topic' or '--all-topics'."},
      {with({"-c", "-t", "t"}),
       "Consumer group ID has not been set. Specify '--group' or '--all-groups'."},
      {with({"--consumer", "--schema-topic-create", "-t", "t", "-g", "g"}),
       "The --schema-topic-create argument can only be used with the --producer argument."},
      {with({"-p", "-t", "t", "--topic-pattern", "PREFIX"}),
       "An invalid topic pattern type has been set."},
      {with({"-p", "--all-topics", "--topic-pattern", ""}),
       "An invalid topic pattern type has been set."},
      {with({"-c", "-t", "t", "-g", "g", "--group-pattern", "prefixed"}),
       "An invalid consumer group pattern type has been set."},
      {with({"-p", "-t", "t", "-x", "tx", "--txnid-pattern", "Literal"}),
       "An invalid transactional ID pattern type has been set."},
  };
  for (const Case& c : cases) ExpectOidcRefused(c.args, Failure(c.message));
}

TEST(KafkaUserCreateTest, RefusedCreations) {
  struct Case {
    FakeResponse answer;
    std::string out;
    std::string err;
  };
  // Closes standard output when the creation failed for a reason without an explanation of its
  // own.
  const std::string fail = "Unable to create KafkaUser bob.\n";
  // For 401 and 409 the explanation is a second failure block on standard error, and standard
  // output stays empty. For 404 and 500 there is one block, and the summary goes to standard
  // output, with an extra "was not found" line first for 404.
  const Case cases[] = {
      {{401, R"({"message":"no token"})"},
       "",
       ApiFailure("Error response from server. Status code: 401. no token") +
           Failure("You cannot run this command as an unauthenticated user.")},
      {{409, R"({"message":"exists"})"},
       "",
       ApiFailure("Error response from server. Status code: 409. exists") +
           Failure("KafkaUser bob with tls authentication type already exists.")},
      {{404, R"({"message":"gone"})"},
       "KafkaUser bob was not found.\n" + fail,
       ApiFailure("Error response from server. Status code: 404. gone")},
      {{500, R"({"message":"broken"})"},
       fail,
       ApiFailure("Error response from server. Status code: 500. broken")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.status);
    OidcFixture f;
    f.server.On("POST", "/strimzi/ui/kafkauser", c.answer);
    RunResult run = f.Run({"kafka-user-create", "-n", "bob", "-a", "tls", "-p", "-t", "t"});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_THAT(Sent(f.server),
                ElementsAre(std::string("POST /strimzi/ui/kafkauser ") + kCreateBody));
  }
}

TEST(KafkaUserCreateTest, ConnectionFailureEndsWithTheCreateFailure) {
  // Uses PluginHome directly because no server is wanted here: the configured address has a port
  // from ClosedPort, so the connection itself fails. OidcFixture would point the command at its
  // running server.
  PluginHome home;
  home.WriteFile(
      "plugins/varnis/config.json",
      Json{{"auth-type", "device-oidc"},
           {"access-token", kToken},
           {"expiry", "0001-01-01T00:00:00Z"},
           {"endpoints", {{"api-url", "http://127.0.0.1:" + std::to_string(ClosedPort())}}}}
          .dump());
  RunResult run = home.Run({"kafka-user-create", "-n", "bob", "-a", "tls", "-p", "-t", "t"});
  EXPECT_EQ(run.out, "Unable to create KafkaUser bob.\n");
  // Matched in part, since the port differs between runs and the system's wording of the
  // connection error comes after it.
  EXPECT_THAT(run.err, HasSubstr("FAILED\nVarnis API request failed:\nPost \"http://127.0.0.1:"));
}

TEST(KafkaUserDeleteTest, ConfirmsUnlessForced) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    bool deleted;
  };
  // Empty input, where the question gets no reply at all, cancels just as "n" does. With --force
  // nothing is asked, so the empty input of the second case does no harm.
  const Case cases[] = {
      {{"kafka-user-delete", "bob"}, "y\n", true},
      {{"kafka-user-delete", "--name", "bob", "--force"}, "", true},
      {{"kafka-user-delete", "bob"}, "n\n", false},
      {{"kafka-user-delete", "bob"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + c.answer);
    OidcFixture f;
    // A successful deletion has an empty body that is not JSON, and the command is expected to
    // accept it.
    f.server.On("DELETE", "/strimzi/kafkauser/bob", FakeResponse{200, "", "text/plain"});
    RunResult run = f.Run(c.args, c.answer);
    // Two arguments means no --force, so the question is expected; the forced case has four. The
    // expected output holds the question and the reply, for example "Delete KafkaUser bob ? [y/n]>
    // n" and a newline. With no reply a bare newline ends the line. A new case with "--name bob"
    // and no --force would be misjudged by this count.
    std::string asked = c.args.size() == 2 ? "Delete KafkaUser bob ? [y/n]> " +
                                                 (c.answer.empty() ? std::string("\n") : c.answer)
                                           : "";
    if (c.deleted) {
      EXPECT_EQ(run.out, asked + "KafkaUser bob deleted.\nOK\n");
      EXPECT_EQ(run.err, "");
      EXPECT_THAT(Sent(f.server), ElementsAre("DELETE /strimzi/kafkauser/bob"));
    } else {
      EXPECT_EQ(run.out, asked);
      // Cancelling is reported on standard error as a plain line without a failure block, and no
      // request is sent.
      EXPECT_EQ(run.err, "KafkaUser deletion canceled.\n");
      EXPECT_THAT(Sent(f.server), ElementsAre());
    }
  }
}

TEST(KafkaUserDeleteTest, Failure) {
  OidcFixture f;
  // The slash in the name must reach the server escaped, as for reading a user. Unlike kafka-user,
  // a 404 here prints nothing on standard output.
  f.server.On("DELETE", "/strimzi/kafkauser/a%2Fb", FakeResponse{404, R"({"message":"gone"})"});
  RunResult run = f.Run({"kafka-user-delete", "a/b", "--force"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, ApiFailure("Error response from server. Status code: 404. gone"));
  EXPECT_THAT(Sent(f.server), ElementsAre("DELETE /strimzi/kafkauser/a%2Fb"));
}

// --- ACL changes ------------------------------------------------------------------------------

// Answers GET with `acls` and PATCH with the user as it was sent.
void ServeUser(FakeHttpServer& server, const std::string& acls) {
  // The stored answer does not change when a PATCH arrives: a later GET still returns these ACLs.
  // A test that runs a second command has to call this function again with the list it needs.
  server.On("GET", "/strimzi/kafkauser/bob", FakeResponse{200, UserJson(acls)});
  server.On("PATCH", "/strimzi/kafkauser/bob", [](const RecordedRequest& request) {
    // The ordered type keeps members as they were sent. The default nlohmann type sorts keys,
    // which would put "acls" before "type" and break the comparison with UserJson in
    // ShowsTheUserAsWritten.
    nlohmann::ordered_json sent = nlohmann::ordered_json::parse(request.body);
    nlohmann::ordered_json user = nlohmann::ordered_json::parse(UserJson("[]"));
    // Replaces a member that already exists, so it keeps its place between "authentication" and
    // "username".
    user["authorization"] = sent["authorization"];
    return FakeResponse{200, user.dump()};
  });
}

// The expected record of a change, in the form Sent gives: method, path and body. The body has the
// authentication type and the full authorization, but not the name, user name or secret that
// UserJson returns.
std::string Patch(const std::string& acls) {
  return R"(PATCH /strimzi/kafkauser/bob {"authentication":"tls","authorization":)"
         R"({"type":"simple","acls":)" +
         acls + "}}";
}

constexpr char kWriteT[] =
    R"({"host":"*","operations":["Write"],"resource":{"name":"t","patternType":"literal","type":"topic"}})";
// Read stands before Write because an added operation goes to the end of the list: adding Write to
// kReadT gives this text.
constexpr char kReadWriteT[] =
    R"({"host":"*","operations":["Read","Write"],"resource":{"name":"t","patternType":"literal","type":"topic"}})";
// Differs from kWriteT in the pattern type alone, so tests can show that the pattern is part of
// what identifies an ACL.
constexpr char kWriteTPrefix[] =
    R"({"host":"*","operations":["Write"],"resource":{"name":"t","patternType":"prefix","type":"topic"}})";

TEST(KafkaUserAclTest, ChangesTheListAndWritesItWhole) {
  struct Case {
    std::vector<std::string> args;
    std::string acls;
    std::string sent;
  };
  // A std::string, because "[" + kReadT would try to add two character arrays, which does not
  // compile.
  const std::string read_t = kReadT;
  // Operations are accepted in any case but sent in one spelling: "write" becomes "Write" and
  // "READ" becomes "Read". In the second case the untouched ACL goes back with its single
  // "operation" member unchanged; it is rewritten as a list only when something is merged into it.
  // A null list is handled as an empty one. Here -p means the pattern, whereas kafka-user-create
  // uses it for the producer.
  const Case cases[] = {
      // Merged into the matching ACL: its single operation moves into the list first.
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "write"},
       "[" + read_t + "]",
       std::string("[") + kReadWriteT + "]"},
      // Another pattern type is another binding: a new ACL at the end.
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "Write", "--pattern", "prefix"},
       "[" + read_t + "]",
       "[" + read_t + "," + kWriteTPrefix + "]"},
      // The hosts text is one host.
      {{"kafka-user-acl-add", "-n", "bob", "-g", "app", "-o", "READ", "--hosts", "a,b"},
       "[]",
       R"([{"host":"a,b","operations":["Read"],)"
       R"("resource":{"name":"app","patternType":"literal","type":"group"}}])"},
      {{"kafka-user-acl-add", "-n", "bob", "-x", "tx", "-o", "describe", "-p", "prefix"},
       "null",
       R"([{"host":"*","operations":["Describe"],)"
       R"("resource":{"name":"tx","patternType":"prefix","type":"transactionalId"}}])"},
      // Removing one of two operations leaves the other.
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "read"},
       std::string("[") + kReadWriteT + "]",
       std::string("[") + kWriteT + "]"},
      // Removing the last operation removes the ACL; an empty list is sent.
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "write"},
       std::string("[") + kWriteT + "]",
       "[]"},
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "read"},
       "[" + read_t + "," + kWriteTPrefix + "]",
       std::string("[") + kWriteTPrefix + "]"},
      // The pattern named is the one removed, whatever comes first.
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "Write", "-p", "prefix"},
       std::string("[") + kWriteT + "," + kWriteTPrefix + "]",
       std::string("[") + kWriteT + "]"},
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "Write", "--hosts", "a,b"},
       R"([{"host":"a,b","operations":["Write"],)"
       R"("resource":{"name":"t","patternType":"literal","type":"topic"}}])",
       "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    OidcFixture f;
    ServeUser(f.server, c.acls);
    RunResult run = f.Run(c.args);
    EXPECT_EQ(run.err, "");
    // Checks just the parts common to the cases; the ACL table between them is compared in
    // ShowsTheUserAsWritten.
    EXPECT_THAT(run.out, HasSubstr(kUserTable));
    bool add = c.args[0] == "kafka-user-acl-add";
    EXPECT_THAT(run.out, HasSubstr(add ? "\nAdded ACL to user bob.\nOK\n"
                                       : "\nRemoved ACL from user bob.\nOK\n"));
    // The list is read first and then written back complete. The PATCH replaces the whole list, so
    // any ACL left out of it would be lost to the user.
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /strimzi/kafkauser/bob", Patch(c.sent)));
  }
}

TEST(KafkaUserAclTest, ShowsTheUserAsWritten) {
  OidcFixture f;
  // The stored ACL has Read alone, while the expected table shows "Read, Write": the command
  // prints the answer to its PATCH and not what it had read before.
  ServeUser(f.server, std::string("[") + kReadT + "]");
  RunResult run = f.Run({"kafka-user-acl-add", "--name", "bob", "--topic", "t", "-o", "Write"});
  EXPECT_EQ(run.out, std::string(kUserTable) +
                         "Resource type   Name   Pattern type   Host   Operations   \n"
                         "topic           t      literal        *      Read, Write   \n"
                         "\nAdded ACL to user bob.\nOK\n");
  // Drops the first command's requests, so that the header check in the next Run looks at the
  // second command's alone.
  f.server.ClearRequests();
  // This list has to take the place of the earlier one: against the Read grant, removing Write
  // would be refused as a binding that does not exist.
  ServeUser(f.server, std::string("[") + kWriteT + "]");
  run = f.Run({"kafka-user-acl-remove", "--name", "bob", "--topic", "t", "-o", "Write", "--json"});
  // Removing the last operation sends an empty list, which the PATCH route returns inside the
  // user. With --json the "Removed ACL" line and OK are left out.
  EXPECT_EQ(run.out, UserJson("[]") + "\n");
}

TEST(KafkaUserAclTest, RefusalsSendNoChange) {
  struct Case {
    std::vector<std::string> args;
    std::string acls;  // the user's list; empty: the user is not read at all
    std::string message;
  };
  const std::string read_t = std::string("[") + kReadT + "]";
  // The third case has two faults, two resources and an unknown operation, and the resources are
  // reported, so they are checked first. A bare "bob" is not taken as the name here, unlike in
  // kafka-user. A missing operation gives the same message as a wrong one, and the permitted set
  // depends on the resource: Write suits a topic but not a group. Patterns are compared with case,
  // operations are not, so "read" finds the existing Read.
  const Case cases[] = {
      {{"kafka-user-acl-add", "-t", "t", "-o", "Read"}, "", "KafkaUser name has not been set."},
      {{"kafka-user-acl-add", "bob", "-t", "t", "-o", "Read"},
       "",
       "KafkaUser name has not been set."},
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-g", "g", "-o", "nonsense"},
       "",
       "Too many resources specified. Specify one of '--topic', '--group' or '--txnid'."},
      {{"kafka-user-acl-remove", "-n", "bob", "-o", "Read"},
       "",
       "No resources specified. Specify one of '--topic', '--group' or '--txnid'."},
      {{"kafka-user-acl-add", "-n", "bob", "-g", "g", "-o", "Write"},
       "",
       "Invalid operation. Must be one of [Delete Describe Read]."},
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t"},
       "",
       "Invalid operation. Must be one of [Alter AlterConfigs Create Delete Describe "
       "DescribeConfigs Read Write]."},
      {{"kafka-user-acl-remove", "-n", "bob", "-x", "tx", "-o", "read"},
       "",
       "Invalid operation. Must be one of [Describe Write]."},
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "Read", "-p", "Prefix"},
       "",
       "Invalid resource type pattern. Must be one of 'literal' or 'prefix'."},
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "Read", "-p", ""},
       "",
       "Invalid resource type pattern. Must be one of 'literal' or 'prefix'."},
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "read"},
       read_t,
       "The access control list binding already exists."},
      {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "Write"},
       std::string("[") + kReadWriteT + "]",
       "The access control list binding already exists."},
      // The literal grant is not withdrawn by a request naming the prefix pattern.
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "Read", "-p", "prefix"},
       read_t,
       "The access control list binding does not exist."},
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "Read", "--hosts", "10.0.0.1"},
       read_t,
       "The access control list binding does not exist."},
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "t", "-o", "Write"},
       read_t,
       "The access control list binding does not exist."},
      {{"kafka-user-acl-remove", "-n", "bob", "-t", "other", "-o", "Read"},
       read_t,
       "The access control list binding does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    OidcFixture f;
    // An empty string means that no route is set up and no request is expected; it is not the same
    // as "[]", which would be a user with no ACLs.
    if (!c.acls.empty()) ServeUser(f.server, c.acls);
    RunResult run = f.Run(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure(c.message));
    if (c.acls.empty()) {
      EXPECT_THAT(Sent(f.server), ElementsAre());
    } else {
      // Whether a binding exists can be decided only from the user's list, so these refusals cost
      // one GET; the PATCH must not follow.
      EXPECT_THAT(Sent(f.server), ElementsAre("GET /strimzi/kafkauser/bob"));
    }
  }
}

TEST(KafkaUserAclTest, ReadAndWriteFailures) {
  struct Case {
    FakeResponse get;
    FakeResponse patch;
    std::string out;
    std::string err;
    // 1 when reading the user fails and the change is never attempted, 2 when the PATCH itself is
    // refused.
    size_t sent;
  };
  const std::string user = UserJson("[]");
  // A 404 on the read is turned into one plain failure without the API error block, while a 500
  // gives both blocks, the second repeating the server's message and ending in an extra newline.
  // In the third case the user disappears between the read and the write. The empty patch answers
  // are placeholders, as no PATCH is sent there.
  const Case cases[] = {
      {{404, R"({"message":"no bob"})"}, {}, "", Failure("KafkaUser bob does not exist."), 1},
      {{500, R"({"message":"down"})"},
       {},
       "",
       ApiFailure("Error response from server. Status code: 500. down") +
           Failure("There was a problem checking if the KafkaUser 'bob' already exists: Error "
                   "response from server. Status code: 500. down\n"),
       1},
      {{200, user},
       {404, R"({"message":"gone meanwhile"})"},
       "KafkaUser bob was not found.\nFailed to add ACL to user bob.\n",
       ApiFailure("Error response from server. Status code: 404. gone meanwhile"),
       2},
      {{200, user},
       {422, R"({"message":"invalid"})"},
       "Failed to add ACL to user bob.\n",
       ApiFailure("Error response from server. Status code: 422. invalid"),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    OidcFixture f;
    f.server.On("GET", "/strimzi/kafkauser/bob", c.get);
    f.server.On("PATCH", "/strimzi/kafkauser/bob", c.patch);
    RunResult run = f.Run({"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "Read"});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // Counting is enough here, as the content of both requests is compared in
    // ChangesTheListAndWritesItWhole.
    EXPECT_EQ(f.server.requests().size(), c.sent);
  }
}

}  // namespace
}  // namespace vn::testing
