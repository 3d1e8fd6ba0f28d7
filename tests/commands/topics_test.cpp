/*
 * Tests the helpers behind the topic commands: choosing the name, rating and printing replica
 * lists, decoding the topic list and paging through a listing. The name tests go through the real
 * command table and parser with the actions swapped out. The paging tests run RunPageLoop on
 * in-memory streams with a scripted source of pages. The decoder's type errors are compared with
 * those of nlohmann's tree decoding, so a change to one wording must match the other. Tests that
 * compare printed text switch colours off first, since colour codes would alter it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/models/topic.h"
#include "api/topics_api.h"
#include "cli/app.h"
#include "commands/command_table.h"
#include "commands/common/name_arg.h"
#include "commands/common/page_loop.h"
#include "commands/topics/topic_style.h"
#include "ui/test_colors.h"
#include "ui/ui.h"

namespace vn::commands {
namespace {

// The name a topic command sees for these arguments.
std::string NameFor(std::vector<std::string> args) {
  // Tells an action that did not run from one that ran and got an empty name.
  std::string name = "<not run>";
  cli::App app;
  app.name = "kubectl varnis";
  app.commands = GetCLICommands("kubectl");
  for (cli::Command& command : app.commands) {
    // Replacing each action keeps the real flag definitions but stops the commands from doing
    // their work. The reference to the local name is good here because app.Run returns before this
    // function does.
    command.action = [&name](cli::Context& context) -> cli::RunResult {
      name = NameFlagOrFirstArg(context);
      return {};
    };
  }
  std::ostringstream out, err;
  // The program name goes first, as in argv, so the command is the second element.
  args.insert(args.begin(), "varnis");
  EXPECT_EQ(app.Run(args, out, err), 0) << err.str();
  return name;
}

TEST(NameArgTest, FlagWhenGivenOrNoArgumentElseFirstArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
  };
  // The flag wins whether it stands before or after the argument, and without a flag a second
  // argument is ignored.
  const Case cases[] = {
      {{"topic", "t1"}, "t1"},
      {{"topic", "t1", "t2"}, "t1"},
      {{"topic", "--name", "flag"}, "flag"},
      {{"topic", "-n", "flag", "arg"}, "flag"},
      {{"topic", "arg", "--name", "flag"}, "flag"},
      // A flag given empty wins too, so the command refuses it.
      {{"topic", "--name", "", "arg"}, ""},
      {{"topic"}, ""},
      {{"topic-delete", "t3"}, "t3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(NameFor(c.args), c.name);
  }
}

TEST(TopicStyleTest, InSyncHealth) {
  struct Case {
    std::size_t in_sync, replicas;
    long long min_in_sync;
    InSyncHealth health;
  };
  // Completeness is judged before the minimum: 0 of 0 is full even with a minimum of 5. The
  // minimum itself is enough, so 2 of 3 with minimum 2 is merely short, and 1 of 3 falls below it.
  // With minimum 0 nothing can be below, which leaves 1 of 3 as short.
  const Case cases[] = {
      {3, 3, 2, InSyncHealth::kFull},         {2, 3, 2, InSyncHealth::kShort},
      {1, 3, 2, InSyncHealth::kBelowMinimum}, {1, 3, 0, InSyncHealth::kShort},
      {0, 0, 5, InSyncHealth::kFull},         {0, 1, 1, InSyncHealth::kBelowMinimum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.in_sync << "/" << c.replicas << " min " << c.min_in_sync);
    EXPECT_EQ(InSyncHealthOf(c.in_sync, c.replicas, c.min_in_sync), c.health);
  }
}

TEST(TopicStyleTest, MinInSyncReplicasFromTheFirstEntryOfThatName) {
  using Configs = std::vector<api::ConfigDetail>;
  struct Case {
    Configs configs;
    long long value;
  };
  // 0 stands for a missing or unreadable setting, and InSyncHealthOf then rates no list as below
  // the minimum. The value must be a number as a whole: "+3" gives 3, but "2x" gives 0 and not 2.
  // Names are compared with case, and of two entries with the same name the first decides, so 1 is
  // returned and not 4.
  const Case cases[] = {
      {{}, 0},
      {{{.name = "min.insync.replicas", .value = "2"}}, 2},
      {{{.name = "retention.ms", .value = "9"}, {.name = "min.insync.replicas", .value = "+3"}}, 3},
      {{{.name = "min.insync.replicas", .value = "2x"}}, 0},
      {{{.name = "min.insync.replicas", .value = ""}}, 0},
      {{{.name = "min.insync.replicas", .value = "1"},
        {.name = "min.insync.replicas", .value = "4"}},
       1},
      {{{.name = "Min.insync.replicas", .value = "2"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value));
    EXPECT_EQ(MinInSyncReplicas(c.configs), c.value);
  }
}

TEST(TopicStyleTest, ListsAndStatesWithoutColours) {
  ui::ScopedColors colors(false);
  EXPECT_EQ(BrokerIdList({}), "[]");
  EXPECT_EQ(BrokerIdList({7}), "[7]");
  EXPECT_EQ(BrokerIdList({0, 1, 12}), "[0 1 12]");
  EXPECT_EQ(ColoredTopicState("Paused"), "Paused");
  EXPECT_EQ(ColoredTopicState(""), "Unknown");
  EXPECT_EQ(ColoredInSyncList({0, 1}, 3, 2), "[0 1]");
}

TEST(DecodeTopicListTest, ReadsTheRecordsAndSkipsOtherMembers) {
  api::TopicList topics;
  // The nested "name" inside "extra" must not replace "a", 2.0 has to read as the integer 2, and
  // text after the closing bracket is not looked at.
  ASSERT_TRUE(api::DecodeTopicList(
      R"([{"name":"a","extra":{"x":[1,{"name":"no"}]},"partition_count":3,)"
      R"("replication_factor":2.0,"status":{"state":"Ready","message":"m","at":[]}},)"
      R"(null,{"status":null,"name":null},{"name":"b","partition_count":1}] trailing)",
      topics));
  // A null record still takes a place in the list, with default values, and so does a record whose
  // members are null. That gives four entries from this body.
  ASSERT_EQ(topics.size(), 4u);
  EXPECT_EQ(topics[0], (api::TopicInfo{"a", 3, 2, {"Ready", "m"}}));
  EXPECT_EQ(topics[1], api::TopicInfo{});
  EXPECT_EQ(topics[2], api::TopicInfo{});
  EXPECT_EQ(topics[3], (api::TopicInfo{"b", 1, 0, {}}));

  api::TopicList none;
  // A body of null is an empty list and not a type error.
  EXPECT_TRUE(api::DecodeTopicList("null", none));
  EXPECT_TRUE(none.empty());
}

TEST(DecodeTopicListTest, FailsLikeTheTreeDecoding) {
  struct Case {
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {R"({"name":"a"})", "type must be array, but is object"},
      {R"("a")", "type must be array, but is string"},
      {R"([1])", "type must be object, but is number"},
      {R"([[]])", "type must be object, but is array"},
      {R"([{"name":5}])", "type must be string, but is number"},
      {R"([{"partition_count":"5"}])", "type must be number, but is string"},
      {R"([{"status":"Ready"}])", "type must be object, but is string"},
      {R"([{"status":{"state":{}}}])", "type must be string, but is object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    api::TopicList topics;
    Status decoded = api::DecodeTopicList(c.body, topics);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message, c.error);
    // A failed decoding must hand back no records, not even the one it was filling when the fault
    // appeared.
    EXPECT_TRUE(topics.empty());
    // The tree decoding of the records says the same.
    try {
      (void)nlohmann::json::parse(c.body).get<api::TopicList>();
      ADD_FAILURE() << "the tree decoding accepted it";
    } catch (const nlohmann::json::exception& e) {
      // The library puts its own exception id before the text, so just the ending can be compared.
      EXPECT_THAT(e.what(), ::testing::EndsWith(c.error));
    }
  }
  api::TopicList topics;
  Status broken = api::DecodeTopicList(R"([{"name":"a")", topics);
  ASSERT_FALSE(broken);
  // The body is 12 characters long, so column 13 is the place just past its end, where the parser
  // still expects more.
  EXPECT_THAT(broken.error().message, ::testing::StartsWith("parse error at line 1, column 13"));
}

// A stream whose reads fail, as a closed or broken terminal does.
class BrokenInput : public std::streambuf {
 protected:
  // The istream catches this exception and sets badbit, so the loop sees a failed read and not an
  // exception.
  int_type underflow() override { throw std::runtime_error("broken"); }
};

struct LoopRun {
  std::string out;
  std::string err;
  // Page numbers in the order they were requested. They show whether the loop stopped before a
  // request, which the printed text alone would not.
  std::vector<long long> fetched;
  Status status;
};

// Runs the loop over `pages` pages of one entry each; page `failing` (if any) fails; the output
// fails while page `unwritten` (if any) is printed.
LoopRun RunLoop(std::istream& in, long long pages, long long failing = 0, bool json = false,
                bool empty = false, long long unwritten = 0) {
  LoopRun run;
  std::ostringstream out, err;
  ui::UI ui(in, out, err);
  run.status = RunPageLoop(ui, "No things found.", [&](long long page) -> Result<ListingPage> {
    // Noted before the failure check, so a page that fails is listed as well.
    run.fetched.push_back(page);
    // Pages count from 1, so the default 0 for `failing` and `unwritten` matches none of them.
    if (page == failing) return Fail("Error response from server. Status code: 500. boom");
    ListingPage listing;
    if (json) listing.json = "[\"raw\"]";
    listing.empty = empty;
    listing.pages = pages;
    // ui and out are captured by reference and live in RunLoop's frame, so the listing must not be
    // printed after RunLoop returns. The page number is copied because it belongs to the fetch
    // call.
    listing.print = [&ui, &out, page, unwritten] {
      ui.Print("page %d", {page});
      // The page's text is already in the buffer when the stream turns bad, as when a pipe closes
      // after a write. The loop has to check the stream's state after printing to notice.
      if (page == unwritten) out.setstate(std::ios::badbit);
    };
    return listing;
  });
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(PageLoopTest, AsksBetweenPagesAndEndsWithOk) {
  ui::ScopedColors colors(false);
  std::istringstream no("n\n");
  LoopRun stopped = RunLoop(no, 3);
  // Declining is a normal end: OK is printed, and page 2 is not requested.
  EXPECT_EQ(stopped.out, "page 1\nShow next page? (2 of 3)> n\nOK\n");
  EXPECT_EQ(stopped.fetched, std::vector<long long>{1});

  // The second answer is an empty line, which counts as yes.
  std::istringstream yes("yes\n\n");
  LoopRun all = RunLoop(yes, 3);
  EXPECT_EQ(all.out,
            "page 1\nShow next page? (2 of 3)> yes\npage 2\nShow next page? (3 of 3)> \npage 3\n"
            "OK\n");
  EXPECT_EQ(all.fetched, (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(all.err, "");
  EXPECT_TRUE(all.status);

  // With a single page there is no question, so the empty input does no harm.
  std::istringstream none;
  EXPECT_EQ(RunLoop(none, 1).out, "page 1\nOK\n");
}

TEST(PageLoopTest, JsonEmptyAndFailures) {
  ui::ScopedColors colors(false);
  // Shared by the next two runs. Neither of them asks anything, so the "y" is still unread
  // afterwards.
  std::istringstream in("y\n");
  LoopRun json = RunLoop(in, 3, 0, /*json=*/true);
  // JSON output is the raw text of the first page, with no question and no OK, although three
  // pages are announced.
  EXPECT_EQ(json.out, "[\"raw\"]\n");
  EXPECT_EQ(json.fetched, std::vector<long long>{1});

  LoopRun empty = RunLoop(in, 3, 0, false, /*empty=*/true);
  EXPECT_EQ(empty.out, "OK\nNo things found.\n");

  std::istringstream yes("y\n");
  LoopRun failed = RunLoop(yes, 3, /*failing=*/2);
  // The loop prints nothing of its failure: it returns it.
  EXPECT_EQ(failed.out, "page 1\nShow next page? (2 of 3)> y\n");
  EXPECT_EQ(failed.err, "");
  ASSERT_FALSE(failed.status);
  EXPECT_EQ(failed.status.error().message,
            "Varnis API request failed:\nError response from server. Status code: 500. boom");

  BrokenInput broken;
  std::istream unreadable(&broken);
  LoopRun unasked = RunLoop(unreadable, 3);
  // The question is already out when the read fails, and no answer is echoed after it.
  EXPECT_EQ(unasked.out, "page 1\nShow next page? (2 of 3)> ");
  ASSERT_FALSE(unasked.status);
  EXPECT_EQ(unasked.status.error().message,
            "Varnis API request failed:\nCould not read from input: read error");
  EXPECT_EQ(unasked.fetched, std::vector<long long>{1});

  // A reader that went away ends the listing before the next page, with a failure that prints
  // nothing more.
  std::istringstream more("y\ny\n");
  // Input holds enough answers for all three pages, so the stop after page 2 comes from the failed
  // output and not from a lack of answers.
  LoopRun cut = RunLoop(more, 3, 0, false, false, /*unwritten=*/2);
  EXPECT_EQ(cut.fetched, (std::vector<long long>{1, 2}));
  EXPECT_EQ(cut.err, "");
  ASSERT_FALSE(cut.status);
  EXPECT_EQ(cut.status.error().status_code, kReportedFailure);
}

}  // namespace
}  // namespace vn::commands
