/*
 * Checks over HTTP what a running simulator answers before any real work starts: whether the
 * caller may enter, and whether the path and method lead anywhere. Each test builds its own
 * SimFixture, so a topic created in one is unknown to the others. The cases together fix an order
 * of decisions: credentials come first, then the encoding of the path and the match of path and
 * method, and last the lookup of the named topic. Error texts are compared in full, so a reworded
 * message breaks these tests.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

TEST(AuthAndRoutingTest, AdminPathsNeedTheCredentials) {
  SimFixture sim;
  struct Case {
    std::string path;
    std::string authorization;
    int status;
    std::string message;
  };
  // Basic authentication sends user and password joined by a colon and encoded as Base64. The same
  // constants build the good header here and the fixture's own requests elsewhere, while the bad
  // rows below vary one part at a time.
  std::string right = "Basic " + Base64Encode(std::string(kUser) + ":" + kPassword);
  for (const Case& c : {
           // An empty authorization gets its own message; a wrong user, a wrong or shortened
           // password, broken Base64 and another scheme all share a second one, so the answer does
           // not tell which part failed. The unknown admin path without credentials gives 401 and
           // not 404, which shows that the credentials are checked before the route.
           Case{"/admin/cluster", "", 401, "Authentication is required."},
           {"/admin/cluster", "Basic " + Base64Encode("demo:wrong"), 401,
            "The user name or password is not valid."},
           {"/admin/cluster", "Basic " + Base64Encode("other:" + std::string(kPassword)), 401,
            "The user name or password is not valid."},
           {"/admin/cluster", "Basic " + Base64Encode("demo:pa"), 401,
            "The user name or password is not valid."},
           {"/admin/cluster", "Basic !!!not-base64", 401,
            "The user name or password is not valid."},
           {"/admin/cluster", "Bearer eyJhbGciOi", 401, "The user name or password is not valid."},
           {"/ui/topics", "", 401, "Authentication is required."},
           {"/ui/authenticateKafkaUser", "", 401, "Authentication is required."},
           {"/admin/no-such-thing", "", 401, "Authentication is required."},
           {"/ui/authenticateKafkaUser", right, 200, ""},
           {"/admin/cluster", right, 200, ""},
           // A client asks these before it has credentials.
           {"/liveness", "", 200, ""},
           {"/status", "", 200, ""},
           {"/cliConfig", "", 200, ""},
       }) {
    SCOPED_TRACE(c.path + " with '" + c.authorization + "'");
    Reply reply = sim.GetWithAuthorization(c.path, c.authorization);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
    // The challenge header is what makes a client ask its user for a name and password, so it has
    // to come with the 401 answers.
    if (c.status == 401) {
      EXPECT_EQ(reply.header("Content-Type"), "application/json");
      EXPECT_EQ(reply.header("WWW-Authenticate"), "Basic realm=\"admin\"");
    }
  }
}

TEST(AuthAndRoutingTest, StatusAndCliConfigAnswers) {
  SimFixture sim;
  EXPECT_EQ(sim.Get("/liveness").body, R"({"status":"OK"})");
  EXPECT_EQ(sim.Get("/status").body, R"({"status":"OK"})");
  // A SCRAM-only instance has no OpenID provider to name.
  EXPECT_EQ(sim.Get("/cliConfig").body, R"({"base_url":"","client_id":""})");
  // Without credentials this path gives 401 in the test above, so the 200 also shows that Get
  // sends them. The empty body is the whole answer: the status alone says that the login worked.
  Reply authenticated = sim.Get("/ui/authenticateKafkaUser");
  EXPECT_EQ(authenticated.status, 200);
  EXPECT_EQ(authenticated.body, "");
}

TEST(AuthAndRoutingTest, UnknownPathsAndMethods) {
  SimFixture sim;
  struct Case {
    std::string method, path;
    int status;
    std::string message, allow;
  };
  for (const Case& c : {
           // An unknown path gives 404, a known path with the wrong method gives 405 and names the
           // allowed methods in Allow, and a broken escape such as %zz gives 400. A trailing slash
           // counts: /ui/topics/ is unknown although /ui/topics exists. Allow is compared as text,
           // so "PATCH, DELETE" must keep its order, and the rows without a 405 expect it to be
           // empty.
           Case{"GET", "/nothing/here", 404, "Not found: /nothing/here", ""},
           {"GET", "/admin/topics/orders/partitions", 404,
            "Not found: /admin/topics/orders/partitions", ""},
           {"GET", "/ui/topics/", 404, "Not found: /ui/topics/", ""},
           {"GET", "/admin/topics", 405, "Method GET is not allowed on /admin/topics.", "POST"},
           {"PUT", "/admin/topics/orders", 405,
            "Method PUT is not allowed on /admin/topics/orders.", "PATCH, DELETE"},
           {"POST", "/ui/topics", 405, "Method POST is not allowed on /ui/topics.", "GET"},
           {"GET", "/ui/topics/bad%zzname", 400,
            "The path '/ui/topics/bad%zzname' is not well encoded.", ""},
       }) {
    SCOPED_TRACE(c.method + " " + c.path);
    Reply reply = sim.Send(c.method, c.path, "{}");
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
    EXPECT_EQ(reply.header("Allow"), c.allow);
  }
}

TEST(AuthAndRoutingTest, PathSegmentsArePercentDecoded) {
  SimFixture sim;
  // The lookup below needs this topic, so the test stops here if it cannot be created.
  ASSERT_EQ(sim.Send("POST", "/admin/topics",
                     R"({"name":"a.b-c_d","partition_count":1,"replication_factor":1})")
                .status,
            201);
  // %2E stands for a dot and %2D for a hyphen, so the segment decodes to the name created above.
  EXPECT_EQ(sim.Get("/ui/topics/a%2Eb%2Dc_d").json()["name"], "a.b-c_d");
  // An encoded slash stays inside its segment instead of making a new one.
  Reply reply = sim.Get("/ui/topics/a%2Fb");
  // The message separates two kinds of 404. An unmatched route would say "Not found:" and the
  // path; this one names topic a/b, so the route matched with one segment and the slash was
  // decoded afterwards.
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.message(), "Topic 'a/b' not found.");
}

}  // namespace
}  // namespace vn::sim::testing
