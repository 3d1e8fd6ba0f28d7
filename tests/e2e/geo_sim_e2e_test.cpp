// Geo-replication by hand against the simulator: the plug-in's commands one after another, each
// seeing what the previous one changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings.h"
#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "vn-sim/seed.h"
#include "vn-sim/sim_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;

// The simulator with the credentials the plug-in home holds ("user:pass").
struct SimAdminApi {
  // The server is constructed from state, so state has to be declared first: members are
  // initialised in declaration order and destroyed in reverse. The fixed now_ms keeps the seed
  // independent of the wall clock.
  sim::ClusterState state{sim::BuildSeedCluster({.topic_count = 3, .now_ms = 1'717'243'200'000})};
  sim::SimServer server{state, sim::ServerOptions{.router = {{"user", "pass"}, 50}}};
  SimAdminApi() {
    // Port 0 lets the system pick a free port, which the test reads back through port(). The
    // ASSERT macros cannot be used in a constructor, hence ADD_FAILURE.
    if (auto listening = server.Listen(0); !listening) ADD_FAILURE() << listening.error().message;
    server.Start();
  }
};

TEST(GeoSimTest, ConnectAddCreateChangeDeleteRemove) {
  SimAdminApi sim;
  PluginHome home;
  home.WriteScramConfig(sim.server.url(), kOperatorBased);
  // The refused geo-cluster-remove further down goes through here as well, so exit status 0 does
  // not mean that a command succeeded; out and err tell that.
  auto run = [&](const std::vector<std::string>& args) {
    RunResult result = home.Run(args);
    EXPECT_EQ(result.exit_status, 0);
    return result;
  };

  RunResult connect = run({"geo-cluster-connect"});
  std::vector<std::string> lines = Split(connect.out, "\n");
  // The second line of the output is what geo-cluster-add needs, so the test must stop here if it
  // is not there to index.
  ASSERT_GE(lines.size(), 2u) << connect.err;
  RunResult added = run({"geo-cluster-add", "--cluster-connect", lines[1]});
  const std::string id = "127.0.0.1-" + std::to_string(sim.server.port());
  EXPECT_EQ(added.out, "Added destination cluster ID " + id + ".\nOK\n") << added.err;
  EXPECT_EQ(run({"geo-clusters"}).out, "Destination cluster ID   \n" + id + "   \nOK\n");

  // The create command is given no name; the replicator gets this one, derived from the
  // destination ID.
  const std::string flow = "georep-" + id;
  RunResult created = run({"geo-replicator-create", "-d", id, "-t", "orders", "-f", "Latest"});
  EXPECT_THAT(created.out, HasSubstr(flow + "   orders         origin.orders   \nOK\n"))
      << created.err;

  struct Step {
    std::vector<std::string> args;
    std::string out;
  };
  // The order matters for the checks after the loop. The whole flow is paused and resumed first,
  // then its source connector alone is paused, and the restart goes to the other connector, so the
  // pause must survive it. Topics go from orders to both and then to orders.dlq, never through an
  // empty list.
  const Step steps[] = {
      {{"geo-replicator-pause", "-d", id, "-n", flow}, "Geo-replicator pause accepted.\nOK\n"},
      {{"geo-replicator-resume", "-d", id, "-n", flow}, "Geo-replicator resume accepted.\nOK\n"},
      {{"geo-replicator-pause", "-d", id, "-n", flow + ".MirrorSourceConnector"},
       "Geo-replicator pause accepted.\nOK\n"},
      {{"geo-replicator-restart", "-d", id, "-n", flow, "-c", "MirrorCheckpointConnector"},
       "Geo-replicator restart accepted.\nOK\n"},
      {{"geo-replicator-topics-add", "-d", id, "-n", flow, "-t", "orders.dlq"},
       "Geo-replicator topics successfully updated.\nOK\n"},
      {{"geo-replicator-topics-remove", "-d", id, "-n", flow, "-t", "orders"},
       "Geo-replicator topics successfully updated.\nOK\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.args));
    RunResult result = run(step.args);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, step.out);
  }

  // The flow's source connector is paused, and it now copies orders.dlq only.
  RunResult shown = run({"geo-cluster", "-d", id});
  EXPECT_THAT(shown.out, HasSubstr("\n" + flow + "   PAUSED   "));
  EXPECT_THAT(shown.out, HasSubstr("\n" + flow + "   orders.dlq     origin.orders.dlq   \nOK\n"));
  // The pause was sent to a connector, yet the details show it as the status of the flow, without
  // the connector's name.
  EXPECT_THAT(shown.out, ::testing::Not(HasSubstr("MirrorSourceConnector")));

  // A destination that still has a replicator cannot be removed, so the replicator has to be
  // deleted before the same command succeeds.
  EXPECT_THAT(run({"geo-cluster-remove", "-d", id}).err, HasSubstr("geo-replicators"));
  EXPECT_EQ(run({"geo-replicator-delete", "-d", id, "-n", flow}).out,
            "Geo-replicator successfully deleted.\nOK\n");
  EXPECT_EQ(run({"geo-cluster-remove", "-d", id}).out, "OK\n");
  EXPECT_EQ(run({"geo-clusters", "--json"}).out, "[]\n");
}

}  // namespace
}  // namespace vn::testing
