/*
 * Drives the KafkaUser routes through a simulated server: listing, creating from a form-like body,
 * patching, deleting and signing in. Each test builds its own SimFixture, sends requests and
 * compares the status first, then the parsed body or the error message. Bodies are compared as
 * JSON values, so whitespace and the order of object members do not count, but the order of array
 * elements does. Creation takes flat role flags, while replies and patches use the nested
 * authorization form, and the tests pin how the first is turned into the second.
 */
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

// Grants only consumption, on topics starting with "orders" and groups starting with "bob-". The
// transactional id is empty, which is accepted here because canProduce is false. The same text is
// posted twice below, once to create the user and once to provoke the conflict.
constexpr char kCreate[] =
    R"({"name":"bob","canConsume":true,"canProduce":false,"canCreate":false,)"
    R"("authentication":"tls","topics":"orders","topicsPatternType":"prefix",)"
    R"("consumerGroup":"bob-","consumerGroupPatternType":"prefix","transactionalId":"",)"
    R"("transactionalIdPatternType":"literal"})";

TEST(KafkaUsersTest, SeededList) {
  SimFixture sim;
  Reply reply = sim.Get("/strimzi/kafkauser");
  ASSERT_EQ(reply.status, 200);
  // The array comparison also fixes the order, which is by name. The list entries are shorter than
  // a single user's document: they carry the authorization type but no ACLs, username or secret.
  EXPECT_EQ(reply.json(), json::parse(R"([
      {"name":"analytics","authentication":"tls","authorization":"simple"},
      {"name":"orders-app","authentication":"scram-sha-512","authorization":"simple"},
      {"name":"payments-app","authentication":"scram-sha-512","authorization":"simple"}])"));
}

TEST(KafkaUsersTest, CreateGetPatchDelete) {
  SimFixture sim;
  Reply created = sim.Send("POST", "/strimzi/ui/kafkauser", kCreate);
  // Streaming the body shows the server's own message when creation fails, and the assertion stops
  // the test before later steps depend on a missing user.
  ASSERT_EQ(created.status, 201) << created.body;
  // canConsume yields two ACLs: Describe and Read on the topic prefix "orders", and Read on the
  // group prefix "bob-". With canProduce false there is no Write and no transactionalId entry. A
  // tls user gets the username "CN=bob", whereas the scram-sha-512 user further down keeps its
  // plain name.
  json user = json::parse(R"({"name":"bob","authentication":"tls","authorization":{
      "type":"simple","acls":[
        {"host":"*","operations":["Describe","Read"],
         "resource":{"name":"orders","patternType":"prefix","type":"topic"}},
        {"host":"*","operations":["Read"],
         "resource":{"name":"bob-","patternType":"prefix","type":"group"}}]},
      "username":"CN=bob","secret":"bob"})");
  EXPECT_EQ(created.json(), user);
  // Reading the user back must give the same document as the creation reply, which shows that the
  // reply reflects what was stored.
  EXPECT_EQ(sim.Get("/strimzi/kafkauser/bob").json(), user);

  Reply again = sim.Send("POST", "/strimzi/ui/kafkauser", kCreate);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.message(), "KafkaUser 'bob' already exists.");

  // The patch replaces the whole list; a single operation is kept as written.
  const char* patch = R"({"authentication":"tls","authorization":{"type":"simple","acls":[)"
                      R"({"host":"10.0.0.1,10.0.0.2","operation":"Write","resource":)"
                      R"({"name":"tx","patternType":"literal","type":"transactionalId"}}]}})";
  // The user had two ACLs before this request and has one after it. The comma-separated host text
  // comes back as one string, not split into two entries.
  Reply patched = sim.Send("PATCH", "/strimzi/kafkauser/bob", patch);
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(patched.json()["authorization"]["acls"],
            json::parse(R"([{"host":"10.0.0.1,10.0.0.2","operation":"Write",
                "resource":{"name":"tx","patternType":"literal","type":"transactionalId"}}])"));
  // An empty acls array is valid and removes every grant. That differs from leaving out the
  // authorization object, which is refused with 400 in the bad-body cases.
  Reply emptied =
      sim.Send("PATCH", "/strimzi/kafkauser/bob",
               R"({"authentication":"tls","authorization":{"type":"simple","acls":[]}})");
  EXPECT_EQ(emptied.json()["authorization"]["acls"], json::array());

  EXPECT_EQ(sim.Send("DELETE", "/strimzi/kafkauser/bob").status, 204);
  // A repeated DELETE answers 404 just as a GET does, so a client that retries a deletion must
  // expect that status.
  for (const char* method : {"GET", "DELETE"}) {
    Reply gone = sim.Send(method, "/strimzi/kafkauser/bob");
    EXPECT_EQ(gone.status, 404) << method;
    EXPECT_EQ(gone.message(), "KafkaUser 'bob' not found.");
  }
  // This patch body was accepted earlier, so the 404 comes from the absent user. It also shows
  // that PATCH does not create one.
  EXPECT_EQ(sim.Send("PATCH", "/strimzi/kafkauser/bob", patch).status, 404);
}

// Covers the opposite roles to kCreate. canProduce gives Describe and Write on topics, canCreate
// adds Create, and the non-empty transactional id gives Describe and Write on that prefix. With
// canConsume false, the empty consumerGroup is accepted and no group ACL appears.
TEST(KafkaUsersTest, RolesDecideTheOperations) {
  SimFixture sim;
  Reply created =
      sim.Send("POST", "/strimzi/ui/kafkauser",
               R"({"name":"maker","canConsume":false,"canProduce":true,"canCreate":true,)"
               R"("authentication":"scram-sha-512","topics":"*","topicsPatternType":"literal",)"
               R"("consumerGroup":"","consumerGroupPatternType":"literal","transactionalId":"tx-",)"
               R"("transactionalIdPatternType":"prefix"})");
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.json()["username"], "maker");
  EXPECT_EQ(created.json()["authorization"]["acls"], json::parse(R"([
      {"host":"*","operations":["Create","Describe","Write"],
       "resource":{"name":"*","patternType":"literal","type":"topic"}},
      {"host":"*","operations":["Describe","Write"],
       "resource":{"name":"tx-","patternType":"prefix","type":"transactionalId"}}])"));
}

TEST(KafkaUsersTest, BadBodiesAreRefused) {
  SimFixture sim;
  struct Case {
    std::string method;
    std::string path;
    std::string body;
    std::string message;
  };
  // Leaves the root object, the authorization object and the acls array open. A case that appends
  // an ACL must therefore end with "]}}" to make valid JSON; otherwise it would test the parser,
  // not the ACL rules.
  const std::string acl_prefix =
      R"({"authentication":"scram-sha-512","authorization":{"type":"simple","acls":[)";
  // Some bodies break more than one rule, so the expected message also fixes the order of the
  // checks. The name "Bob" is reported although no role is set either. A missing role flag counts
  // as false, which is why the body with only topics neither consumes nor produces. ACL positions
  // in messages count from zero.
  const Case cases[] = {
      {"POST", "/strimzi/ui/kafkauser", R"({"name":"Bob","authentication":"tls"})",
       "Invalid KafkaUser name 'Bob': use lower-case letters, digits, '-' and '.', beginning and "
       "ending with a letter or digit."},
      {"POST", "/strimzi/ui/kafkauser", R"({"name":"bob","authentication":"TLS"})",
       "The authentication must be 'tls' or 'scram-sha-512'."},
      {"POST", "/strimzi/ui/kafkauser",
       R"({"name":"bob","authentication":"tls","canProduce":true,"topics":""})",
       "The member 'topics' must not be empty."},
      {"POST", "/strimzi/ui/kafkauser",
       R"({"name":"bob","authentication":"tls","canProduce":true,"topics":"t",)"
       R"("topicsPatternType":"prefixed"})",
       "The member 'topicsPatternType' must be 'literal' or 'prefix'."},
      {"POST", "/strimzi/ui/kafkauser", R"({"name":"bob","authentication":"tls","topics":"t"})",
       "A KafkaUser must consume or produce."},
      {"PATCH", "/strimzi/kafkauser/orders-app",
       acl_prefix +
           R"({"host":"*","operations":)"
           R"(["Write"],"resource":{"name":"g","patternType":"literal","type":"group"}}]}})",
       "'Write' is not an operation on a group (acls[0])."},
      {"PATCH", "/strimzi/kafkauser/orders-app",
       acl_prefix + R"({"host":"*","operations":["Read"]}]}})", "acls[0] needs a resource object."},
      {"PATCH", "/strimzi/kafkauser/orders-app",
       acl_prefix + R"({"host":"*","resource":)"
                    R"({"name":"t","patternType":"literal","type":"topic"}}]}})",
       "acls[0] grants no operation."},
      {"PATCH", "/strimzi/kafkauser/orders-app", R"({"authentication":"tls"})",
       "The request body needs an authorization object."},
  };
  for (const Case& c : cases) {
    // Adds the body to any failure message, since all the cases share the same two expectations.
    SCOPED_TRACE(c.body);
    Reply reply = sim.Send(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.message(), c.message);
  }
  // Nothing was changed by a refused patch.
  EXPECT_EQ(sim.Get("/strimzi/kafkauser/orders-app").json()["authorization"]["acls"].size(), 2u);
}

// The token is compared with the password alone and no user name is sent. A wrong token and an
// empty authorization value both give 401.
TEST(KafkaUsersTest, BearerTokenIsThePassword) {
  SimFixture sim;
  EXPECT_EQ(
      sim.GetWithAuthorization("/strimzi/kafkauser", std::string("Bearer ") + kPassword).status,
      200);
  EXPECT_EQ(sim.GetWithAuthorization("/strimzi/kafkauser", "Bearer wrong").status, 401);
  EXPECT_EQ(sim.GetWithAuthorization("/strimzi/kafkauser", "").status, 401);
}

}  // namespace
}  // namespace vn::sim::testing
