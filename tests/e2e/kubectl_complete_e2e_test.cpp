// kubectl's own completion of plug-in words: kubectl runs `kubectl_complete-vn` (a link to the
// plug-in) with the words typed after "vn" and reads one candidate per line and ":4".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"

namespace vn::testing {
namespace {

// Name of the link that each test makes in the home's bin directory and then passes to Run, so
// link and call must use the same text.
constexpr char kCompleteName[] = "kubectl_complete-vn";
// The fake returns both topics whatever topic_filter says. The filter is therefore checked in the
// recorded request, not in the candidates.
const char kTopics[] =
    R"([{"name":"orders","partition_count":3,"replication_factor":2,"status":{"state":"Ready"}},)"
    R"({"name":"orders-dlq","partition_count":1,"replication_factor":2,"status":{"state":"Ready"}}])";

// A home with the link in place and an admin API that knows the topic list. create_symlink throws
// if the link already exists, so a home can take it just once.
struct CompleteFixture : Fixture {
  CompleteFixture() {
    std::filesystem::create_symlink(PluginBinary(), home.bin_dir() + "/" + kCompleteName);
    server.On("GET", "/ui/topics", FakeResponse{200, kTopics});
  }
};

TEST(KubectlCompleteTest, CandidatesOnePerLineThenNoFileCompletion) {
  struct Case {
    // The last word is the one being completed and may be empty; the words before it decide
    // whether a command, a flag or a flag's value is wanted.
    std::vector<std::string> words;
    std::string out;
    // Requests the admin API must have seen. An empty list means that the candidates have to come
    // without asking it.
    std::vector<std::string> sent;
  };
  // A lone "-" offers short and long flags, "--" long ones only. A flag already typed is left out:
  // after "--filter x" neither --filter nor its short form returns. For values the typed part gets
  // a "*" appended, so "ord" is sent as ord%2A and an empty word as %2A.
  const Case cases[] = {
      // Command names that begin with the word.
      {{"top"},
       "topics\ntopic\ntopic-create\ntopic-delete\ntopic-update\ntopic-partitions-set\n"
       "topic-replicas-set\ntopic-delete-records\n:4\n",
       {}},
      {{"topic"},
       "topics\ntopic\ntopic-create\ntopic-delete\ntopic-update\ntopic-partitions-set\n"
       "topic-replicas-set\ntopic-delete-records\n:4\n",
       {}},
      {{"he"}, "help\n:4\n", {}},
      // Flag names, also of a command whose own completion completes flag values.
      {{"topic", "--n"}, "--name\n:4\n", {}},
      {{"topics", "--"}, "--help\n--version\n--filter\n--internal\n--json\n:4\n", {}},
      {{"topics", "--filter", "x", "-"},
       "--help\n-h\n--version\n-v\n--internal\n-i\n--json\n:4\n",
       {}},
      {{"-"}, "--help\n-h\n--version\n-v\n:4\n", {}},
      // A flag's value: what the command's completion offers, asked of the admin API.
      {{"topic", "--name", "ord"},
       "orders\norders-dlq\n:4\n",
       {"GET /ui/topics?mode=cli&topic_filter=ord%2A"}},
      {{"topic-delete", "-n", ""},
       "orders\norders-dlq\n:4\n",
       {"GET /ui/topics?mode=cli&topic_filter=%2A"}},
      {{"topic", "--json", ""}, ":4\n", {}},
      {{"topics", ""}, ":4\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    // A new fixture for each case, so that Sent holds the requests of this case alone.
    CompleteFixture f;
    RunResult run = f.home.Run(c.words, "", {}, kCompleteName);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Sent(f.server), c.sent);
  }
}

TEST(KubectlCompleteTest, AllCommandNamesForAnEmptyWord) {
  CompleteFixture f;
  RunResult run = f.home.Run({""}, "", {}, kCompleteName);
  EXPECT_EQ(run.exit_status, 0);
  // Only both ends of the list are compared, so a command added in the middle does not break the
  // test. The newline before the last names makes sure a whole name is matched.
  EXPECT_THAT(run.out, ::testing::StartsWith("init\ncluster\ncluster-config\nbroker\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("\nkafka-user-acl-remove\nhelp\nh\n:4\n"));
}

TEST(KubectlCompleteTest, BeforeInitNothingIsOffered) {
  PluginHome home;
  std::filesystem::create_symlink(PluginBinary(), home.bin_dir() + "/" + kCompleteName);
  // A flag value would need the admin API, but nothing is configured yet. Completion must stay
  // quiet then: status 0, no error text and just the closing ":4".
  RunResult run = home.Run({"topic", "--name", ""}, "", {}, kCompleteName);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, ":4\n");
  EXPECT_EQ(run.err, "");
}

TEST(KubectlCompleteTest, RealKubectlCompletesThroughThePlugin) {
  CompleteFixture f;
  // This first run also tells whether kubectl exists, so its result is judged only after both
  // skips below.
  RunResult names = f.home.RunProgram({"kubectl", "__complete", "vn", "top"});
  if (names.exit_status == 127 || names.err.find("spawn failed") != std::string::npos)
    GTEST_SKIP() << "kubectl is not installed";
  // kubectl completes plug-in words from 1.26 on (Debian 12's own kubectl is 1.20).
  RunResult version = f.home.RunProgram({"kubectl", "version", "--client", "-o", "json"});
  // Holds positions inside version.out, so version must live as long as minor is read. The pattern
  // takes digits only: "26+" gives 26. Without a match the test goes on.
  std::smatch minor;
  if (std::regex_search(version.out, minor, std::regex(R"re("minor": *"(\d+))re")) &&
      std::stoi(minor[1]) < 26) {
    GTEST_SKIP() << "kubectl 1." << minor[1] << " does not complete plug-in words";
  }
  EXPECT_EQ(names.exit_status, 0) << names.err;
  EXPECT_EQ(names.out,
            "topics\ntopic\ntopic-create\ntopic-delete\ntopic-update\ntopic-partitions-set\n"
            "topic-replicas-set\ntopic-delete-records\n:4\n");

  RunResult topics = f.home.RunProgram({"kubectl", "__complete", "vn", "topic", "--name", "ord"});
  EXPECT_EQ(topics.exit_status, 0) << topics.err;
  EXPECT_EQ(topics.out, "orders\norders-dlq\n:4\n");
  // Exactly one request for both runs so far: completing the command name "top" asked nothing.
  EXPECT_EQ(Sent(f.server),
            std::vector<std::string>{"GET /ui/topics?mode=cli&topic_filter=ord%2A"});

  RunResult flags = f.home.RunProgram({"kubectl", "__complete", "vn", "topic", "--j"});
  EXPECT_EQ(flags.out, "--json\n:4\n");
}

}  // namespace
}  // namespace vn::testing
