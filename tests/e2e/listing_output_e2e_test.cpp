// The listings print exactly what the program printed before their answers were read as they
// arrive: the outputs over generated answers with awkward names (wide characters, escapes,
// control characters, line breaks, empty and null fields) and faulty answers are compared with
// files recorded from that program. VN_GOLDEN_RECORD=1 writes the files instead (with VN_BINARY
// naming the program to record).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

// Names that are hard to lay out or to decode, as JSON string contents (escaped or raw).
const std::vector<std::string> kNames = {
    "orders.events.region-000001",
    "日本語のトピック",
    R"(\u65e5\u672c\u8a9e)",
    "emoji-\xF0\x9F\x98\x80-x",
    R"(tab\there)",
    R"(two\nlines)",
    R"(quote\"back\\slash\/)",
    "",
    R"(ctl\u0001x\u007f)",
    "e\xCC\x81"
    "cole",
    R"(\u001b[31mred\u001b[0m)",
    "ｆｕｌｌｗｉｄｔｈ",
    R"(\ud83d\ude00 pair)",
    std::string(60, 'w'),
    "trailing space ",
    "ä\xC3\xB6ü-mixed-ascii",
};

// The index wraps around, so callers may pass an i of any size or an offset such as i + 3. The
// result goes between JSON quotes as it is: its escapes are already written out and must not be
// escaped again.
std::string Name(std::size_t i) { return kNames[i % kNames.size()]; }

// A topic list of `count` entries cycling through the names, states, messages and shapes.
std::string TopicList(std::size_t count, bool pretty = false) {
  // The states and the remainders tested below have different cycle lengths, so a longer list
  // brings the odd shapes together in new combinations. The lists are fully determined by count
  // and pretty; changing a cycle changes the recorded outputs.
  const char* states[] = {"Ready", "Updating", "NotReady", "", "Paused", "Bogus"};
  std::string nl = pretty ? "\n    " : "";
  std::string body = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) body += "," + nl;
    // Entries 5, 102, 199 and so on are a bare null in place of an object.
    if (i % 97 == 5) {
      body += "null";
      continue;
    }
    body += "{" + nl + "\"name\":\"" + Name(i) + "\",";
    // Entry 3 and each eleventh after it carry the largest 64-bit signed value, the widest count a
    // column has to hold. The next line leaves the member out for entries 7, 20, 33 and so on.
    long long partitions = i % 11 == 3 ? 9223372036854775807LL : static_cast<long long>(i % 24);
    if (i % 13 != 7) body += "\"partition_count\":" + std::to_string(partitions) + ",";
    // The nested extra member makes the reader step over an object, an array and a null inside an
    // entry before it reaches the status.
    body += "\"replication_factor\":" + std::string(i % 17 == 2 ? "null" : std::to_string(i % 4)) +
            ",\"extra\":{\"a\":[1,2.5,{\"b\":null}],\"c\":\"x\"},";
    // The brace here closes the entry itself, since the status object that normally follows is
    // skipped.
    if (i % 19 == 4) {
      body += "\"status\":null}";
      continue;
    }
    // The first matching rule wins: entry 6 has an empty message although 6 % 5 is 1, entry 1 has
    // one with an escaped line break, and entry 8 takes Name(11), the full-width one.
    std::string message = i % 3 == 0 ? "" : i % 5 == 1 ? R"(line one\nline two)" : Name(i + 3);
    // Where i % 7 is 2 the message member is absent, which differs from the empty message above:
    // entry 2 has only the state NotReady.
    body += "\"status\":{\"state\":\"" + std::string(states[i % 6]) + "\"" +
            (i % 7 == 2 ? std::string() : ",\"message\":\"" + message + "\"") + "}" + nl + "}";
  }
  return body + "]";
}

// Mixes null users (4, 93, ...), null authentication (2, 7, ...) and empty authorization (3, 10,
// ...) among ordinary ones. Each user that is not null also carries a nested ACL whose resource
// has the next name in the cycle, so the reader meets a second "name" at a deeper level.
std::string KafkaUserList(std::size_t count) {
  std::string body = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) body += ",";
    if (i % 89 == 4) {
      body += "null";
      continue;
    }
    body += "{\"name\":\"" + Name(i) + "\",\"authentication\":" +
            (i % 5 == 2 ? std::string("null")
                        : "\"" + std::string(i % 2 ? "tls" : "scram-sha-512") + "\"") +
            ",\"authorization\":\"" + (i % 7 == 3 ? "" : "simple") + "\"" +
            ",\"acls\":[{\"host\":\"*\",\"operation\":\"Read\",\"resource\":{\"name\":\"" +
            Name(i + 1) + "\",\"patternType\":\"literal\",\"type\":\"topic\"}}]}";
  }
  return body + "]";
}

// An ACL list of `count` bindings cycling through the names and shapes: null bindings and
// records, members left out, given twice, null, and members the program does not read.
std::string ACLList(std::size_t count) {
  const char* operations[] = {"Read", "Write", "", "All"};
  std::string body = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) body += ",";
    if (i % 83 == 6) {
      body += "null";
      continue;
    }
    // Entry 3 has a null pattern. Entry 4 lacks the pattern type, and entry 5 gives its name
    // twice, the second time as null, so the output shows which of the two values counts.
    std::string pattern =
        i % 29 == 3
            ? "null"
            : "{\"resource_type\":\"" + std::string(i % 2 ? "topic" : "group") + "\",\"name\":\"" +
                  Name(i) + "\"" + (i % 11 == 4 ? std::string() : ",\"pattern_type\":\"literal\"") +
                  (i % 13 == 5 ? ",\"name\":null" : "") + "}";
    // The host is null for entries 1, 8, 15 and so on, the operation is empty for entries 2, 6, 10
    // and so on, and each fifth entry from 0 is a deny. The extra array has to be stepped over.
    std::string entry = "{\"principal\":\"User:" + Name(i + 2) +
                        "\",\"host\":" + (i % 7 == 1 ? std::string("null") : "\"*\"") +
                        ",\"operation\":\"" + operations[i % 4] + "\",\"permission_type\":\"" +
                        (i % 5 ? "allow" : "deny") + "\",\"extra\":[1,{\"a\":null},\"x\"]}";
    // Entries 8, 25, 42 and so on put the entry before the pattern, so a reader cannot count on
    // the order of the two members.
    body += i % 17 == 8 ? "{\"entry\":" + entry + ",\"pattern\":" + pattern + "}"
                        : "{\"pattern\":" + pattern + ",\"entry\":" + entry + "}";
    // The last byte of the body is the brace that closes this binding, so the text goes in just
    // before it. Entry 9 thus ends with a second pattern that has only a name, and this must run
    // before the next comma is added.
    if (i % 23 == 9) body.insert(body.size() - 1, ",\"pattern\":{\"name\":\"again\"}");
  }
  return body + "]";
}

// One destination cluster whose geo-replicators replicate `count` topics with awkward names.
std::string GeoCluster(std::size_t count) {
  std::string body = R"({"name":"backup","id":"backup-cluster","georeplicators":[)";
  for (std::size_t r = 0; r < 3; ++r) {
    if (r > 0) body += ",";
    body +=
        "{\"name\":\"" + Name(r) + ".MirrorSourceConnector\",\"status\":\"RUNNING\",\"topics\":[";
    // Topic i goes to replicator i % 3, so a count of 300 gives 100 topics to each. Each topic's
    // destination has the name that follows its origin's in the cycle.
    for (std::size_t i = r; i < count; i += 3) {
      if (i > r) body += ",";
      body += "{\"origin_topic_name\":\"" + Name(i) + "\",\"destination_topic_name\":\"" +
              Name(i + 1) + "\"}";
    }
    body += "]}";
  }
  return body + "]}";
}

// The total is only reported in the count member; the caller has to keep from + count within it.
std::string ArtifactPage(std::size_t from, std::size_t count, std::size_t total) {
  const char* states[] = {"ENABLED", "DISABLED", "DEPRECATED"};
  // Two spellings of a time zone offset, an empty date and a text that is no date. They cycle by
  // four and the states by three, so twelve entries in a row show each pairing once.
  const char* dates[] = {"2023-05-04T10:15:30+0000", "2023-05-04T10:15:30+02:00", "", "garbage"};
  std::string body = "{\"artifacts\":[";
  for (std::size_t i = from; i < from + count; ++i) {
    if (i > from) body += ",";
    body += "{\"id\":\"" + Name(i) + "\",\"name\":\"" + Name(i + 5) +
            "\",\"createdOn\":\"2023-05-01T08:00:00+0000\",\"type\":\"AVRO\",\"state\":\"" +
            states[i % 3] + "\",\"modifiedOn\":\"" + dates[i % 4] + "\",\"groupId\":\"default\"}";
  }
  return body + "],\"count\":" + std::to_string(total) + "}";
}

std::string GroupPage(std::size_t from, std::size_t count) {
  std::string body = "[";
  for (std::size_t i = from; i < from + count; ++i) {
    if (i > from) body += ",";
    body += "\"" + Name(i) + "\"";
  }
  return body + "]";
}

// `entry` inserted into a list before the first entry that begins after byte `at` (with `start`).
std::string WithEntry(std::string list, std::size_t at, const std::string& entry,
                      const std::string& start = ",{\"name\"") {
  // Needs a list written without line breaks between entries, as start has to match the comma and
  // brace side by side, and needs a match after byte at. The search looks for the comma of a later
  // entry, so the first entry is never the place found.
  std::size_t place = list.find(start, at);
  // In [{"name":"a"},{"name":"b"}] with at = 1 the comma is at 13, so the entry and its own comma
  // go in at 14 and the list stays well formed around it.
  return list.insert(place + 1, entry + ",");
}

// The Link header with rel="last" carries the number of the last page, which tells the reader that
// more than one page exists.
FakeResponse Paged(std::string body, const std::string& link_path, int last) {
  return FakeResponse{
      200,
      std::move(body),
      "application/json",
      {{"Link", "<http://h" + link_path + "?page=" + std::to_string(last) + ">; rel=\"last\""}}};
}

// One run of the program and the answers it gets. The name is also the file name of the recorded
// output, so it must be unique and usable as one.
struct Case {
  std::string name;
  std::vector<std::string> args;
  std::function<void(FakeHttpServer&)> serve;
  // Selects the device-oidc config and takes precedence over registry.
  bool oidc = false;
  // Selects a config that also names a schema registry, served by the same fake server under
  // /registry.
  bool registry = false;
  std::string stdin_text;
  std::map<std::string, std::string> env;
  // Read only when oidc and registry are both false, because only WriteScramConfig is given it.
  bool operator_based = false;
};

std::vector<Case> Cases() {
  // These helpers capture the body by value: the handlers run after Cases() has returned, when a
  // reference to its arguments would no longer be valid.
  auto topics = [](std::string body) {
    return [body](FakeHttpServer& s) { s.On("GET", "/ui/topics", FakeResponse{200, body}); };
  };
  auto users = [](std::string body) {
    return [body](FakeHttpServer& s) {
      s.On("GET", "/strimzi/kafkauser", FakeResponse{200, body});
    };
  };
  auto acls = [](std::string body) {
    return [body](FakeHttpServer& s) { s.On("GET", "/admin/acls", FakeResponse{200, body}); };
  };
  auto groups = [](std::string body) {
    return [body](FakeHttpServer& s) {
      s.On("GET", "/admin/consumergroups", FakeResponse{200, body});
    };
  };
  auto geo = [](std::string body) {
    return [body](FakeHttpServer& s) {
      s.On("GET", "/georeplication/destinationclusters/backup-cluster", FakeResponse{200, body});
    };
  };
  // The values after serve are given by position: oidc, registry, stdin_text, env, operator_based.
  // A new field in the middle of Case would shift them, so it belongs at the end.
  std::vector<Case> cases = {
      {"topics_small", {"topics"}, topics(TopicList(40))},
      {"topics_pretty", {"topics"}, topics(TopicList(40, true))},
      {"topics_large", {"topics"}, topics(TopicList(2500))},
      {"topics_colored",
       {"topics"},
       topics(TopicList(40)),
       false,
       false,
       "",
       {{"NIMBRA_COLOR", "true"}}},
      {"topics_json", {"topics", "--json"}, topics(TopicList(300))},
      {"topics_empty", {"topics"}, topics("[]")},
      {"topics_null", {"topics"}, topics("null")},
      {"topics_syntax_error",
       {"topics"},
       topics(TopicList(2000, true).substr(0, 150000) + "\n  x]")},
      {"topics_type_error", {"topics"}, topics(WithEntry(TopicList(2500), 200000, "{\"name\":7}"))},
      {"topics_trailing", {"topics"}, topics(TopicList(30) + " trailing")},
      {"topics_cut", {"topics"}, topics(TopicList(2500).substr(0, 300000))},
      {"topics_float_count",
       {"topics"},
       topics(
           "[{\"name\":\"a\",\"partition_count\":2.0},{\"name\":\"b\",\"partition_count\":1.5}]")},
      {"topics_pages",
       {"topics"},
       [](FakeHttpServer& s) {
         s.On("GET", "/ui/topics", [](const RecordedRequest& request) {
           // A request that does not contain page=1 gets the second, shorter list. The match would
           // also accept page=10, which does not matter with a last page of 2.
           bool first = request.query.find("page=1") != std::string::npos;
           return Paged(first ? TopicList(50) : TopicList(7), "/ui/topics", 2);
         });
       },
       false,
       false,
       "y\n"},
      {"kafka_users", {"kafka-users"}, users(KafkaUserList(2500)), true},
      {"kafka_users_json", {"kafka-users", "--json"}, users(KafkaUserList(50)), true},
      {"kafka_users_type_error",
       {"kafka-users"},
       users(WithEntry(KafkaUserList(50), 1000, "{\"name\":[]}")),
       true},
      {"kafka_users_syntax_error", {"kafka-users"}, users(KafkaUserList(50) + "x"), true},
      {"kafka_users_text_answer",
       {"kafka-users"},
       [](FakeHttpServer& s) {
         // The body is a valid list; only the content type differs from the other kafka-users
         // cases.
         s.On("GET", "/strimzi/kafkauser", FakeResponse{200, KafkaUserList(5), "text/plain"});
       },
       true},
      {"schemas",
       {"schemas"},
       [](FakeHttpServer& s) {
         s.On("GET", "/registry/groups/default/artifacts", [](const RecordedRequest& request) {
           std::size_t offset = 0;
           if (auto at = request.query.find("offset="); at != std::string::npos) {
             offset = std::stoul(request.query.substr(at + 7));
           }
           // Offsets 0, 500 and 1000 give pages of 500, 500 and 100 artifacts. The subtraction is
           // unsigned, so an offset above 1100 would wrap round instead of giving an empty page.
           return FakeResponse{
               200, ArtifactPage(offset, std::min<std::size_t>(500, 1100 - offset), 1100)};
         });
       },
       false,
       true,
       "",
       {{"TZ", "UTC0"}}},
      {"acls", {"acls"}, acls(ACLList(2500)), false, false, "", {}, true},
      {"acls_colored",
       {"acls"},
       acls(ACLList(40)),
       false,
       false,
       "",
       {{"NIMBRA_COLOR", "true"}},
       true},
      {"acls_json", {"acls", "--json"}, acls(ACLList(60)), false, false, "", {}, true},
      {"acls_empty", {"acls"}, acls("[]"), false, false, "", {}, true},
      {"acls_null", {"acls"}, acls("null"), false, false, "", {}, true},
      {"acls_blank", {"acls"}, acls(" \n"), false, false, "", {}, true},
      {"acls_syntax_error",
       {"acls"},
       acls(ACLList(2000).substr(0, 150000) + "\n  x]"),
       false,
       false,
       "",
       {},
       true},
      {"acls_type_error",
       {"acls"},
       acls(WithEntry(ACLList(2500), 200000, "{\"entry\":{\"host\":7}}", ",{\"pattern\"")),
       false,
       false,
       "",
       {},
       true},
      {"acls_trailing", {"acls"}, acls(ACLList(30) + " trailing"), false, false, "", {}, true},
      {"acls_cut", {"acls"}, acls(ACLList(2500).substr(0, 300000)), false, false, "", {}, true},
      {"acls_pages",
       {"acls"},
       [](FakeHttpServer& s) {
         s.On("GET", "/admin/acls", [](const RecordedRequest& request) {
           bool first = request.query.find("page=1") != std::string::npos;
           return Paged(first ? ACLList(50) : ACLList(7), "/admin/acls", 2);
         });
       },
       false,
       false,
       "y\n",
       {},
       true},
      {"geo_cluster",
       {"geo-cluster", "--destination", "backup-cluster"},
       geo(GeoCluster(300)),
       false,
       false,
       "",
       {},
       true},
      {"geo_cluster_json",
       {"geo-cluster", "--destination", "backup-cluster", "--json"},
       geo(GeoCluster(300)),
       false,
       false,
       "",
       {},
       true},
      {"groups_null_entry", {"groups"}, groups(R"(["a",null,"b"])")},
      {"groups_number_entry", {"groups"}, groups(R"(["a",7])")},
      {"groups_trailing", {"groups"}, groups(GroupPage(0, 30) + " trailing")},
      {"groups_syntax_error", {"groups"}, groups(GroupPage(0, 30).substr(0, 200) + "\n x")},
      {"groups_spaced", {"groups"}, groups(" \n\t[ \"a\" ,\n \"b\" ] \n")},
      {"groups_late_bracket", {"groups"}, groups(std::string(1100, ' ') + R"(["a"])")},
      {"groups_blank", {"groups"}, groups(" ")},
      {"groups_null", {"groups"}, groups("null")},
      {"groups",
       {"groups"},
       [](FakeHttpServer& s) {
         s.On("GET", "/admin/consumergroups", [](const RecordedRequest& request) {
           bool first = request.query.find("page=1") != std::string::npos;
           // The second page goes on at index 40 where the first stops, so the two pages hold 49
           // groups with no index repeated.
           return Paged(first ? GroupPage(0, 40) : GroupPage(40, 9), "/admin/consumergroups", 2);
         });
       },
       false,
       false,
       "y\n"},
  };
  return cases;
}

// The directory comes from the build as a macro holding a string literal.
std::string Golden(const std::string& name) {
  return std::string(VN_E2E_GOLDEN_DIR) + "/listings/" + name + ".golden";
}

TEST(ListingOutputTest, OutputsAreThoseRecorded) {
  // Only the presence of the variable counts: setting it to 0 or to an empty value also records.
  bool record = std::getenv("VN_GOLDEN_RECORD") != nullptr;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server;
    PluginHome home;
    if (c.oidc) {
      home.WriteFile("plugins/varnis/config.json",
                     R"({"auth-type":"device-oidc","access-token":"t","refresh-token":"r",)"
                     R"("expiry":"0001-01-01T00:00:00Z","endpoints":{"api-url":")" +
                         server.url() + R"("}})");
    } else if (c.registry) {
      home.WriteFile("plugins/varnis/config.json",
                     R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                     R"("endpoints":{"api-url":")" +
                         server.url() + R"(","schema-reg-url":")" + server.url() +
                         R"(/registry"}})");
    } else {
      home.WriteScramConfig(server.url(), c.operator_based ? "  \"operator-based\": true,\n" : "");
    }
    // The routes have to be in place before the program starts, as it asks for them during the
    // run.
    c.serve(server);
    RunResult run = home.Run(c.args, c.stdin_text, c.env);
    // Exit status, output and error output go into one text, so a single comparison covers all
    // three. A change to these labels makes each recorded file differ.
    std::string text = "exit " + std::to_string(run.exit_status) + "\n--- out\n" + run.out +
                       "\n--- err\n" + run.err + "\n";
    if (record) {
      // The temporary stream closes at the end of the statement. Binary mode keeps control
      // characters and line ends byte for byte. The directory must already exist, because opening
      // a file does not create it.
      std::ofstream(Golden(c.name), std::ios::binary) << text;
      continue;
    }
    std::ifstream in(Golden(c.name), std::ios::binary);
    // A missing file ends the whole test here, so later cases do not run, while a difference in
    // the text below is reported and the loop goes on.
    ASSERT_TRUE(in) << "no recorded output " << Golden(c.name);
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(text, recorded.str());
  }
}

}  // namespace
}  // namespace vn::testing
