/*
 * Checks how a Config record is filled from command-line flags and from the stored plugin
 * configuration, and how it is written back. StubFlags plays the parsed command line and keeps a
 * log of its calls, so the tests can verify the order and kind of every flag lookup as well as the
 * resulting fields. Stores work on files in temporary directories, and log output is captured for
 * comparison. ReadPluginConfig remembers its store for later saves, so tests that call it clear
 * that pointer before their store goes away. The last tests cover the CLI name derived from the
 * executable and lookups by dotted key.
 */
#include "config/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <variant>

#include "config/cli_name.h"
#include "config/common_services.h"
#include "config/config_flags.h"
#include "config/config_storage.h"
#include "config/temp_home.h"
#include "core/strings.h"

namespace vn::config {
namespace {

using testing::CapturedStdLog;
using ::testing::ElementsAre;
using testing::ReadText;
using ::testing::StartsWith;
using testing::TempDir;
using testing::WriteText;

using FlagValue = std::variant<std::string, bool, long long, std::vector<std::string>>;

// The parsed flags of one command line; records the flags asked about and how each was read.
class StubFlags : public FlagValues {
 public:
  // No flags given: each IsSet answers false.
  StubFlags() = default;
  explicit StubFlags(std::map<std::string, FlagValue, std::less<>> given)
      : given_(std::move(given)) {}

  bool IsSet(std::string_view name) const override {
    // Logged whether or not the flag is given, so asked() shows the complete sequence of
    // questions.
    asked_.emplace_back(name);
    return given_.contains(name);
  }
  std::string String(std::string_view name) const override {
    return Read<std::string>(name, "text");
  }
  bool Bool(std::string_view name) const override { return Read<bool>(name, "bool"); }
  long long Int(std::string_view name) const override { return Read<long long>(name, "int"); }
  std::vector<std::string> StringList(std::string_view name) const override {
    return Read<std::vector<std::string>>(name, "list");
  }

  const std::vector<std::string>& asked() const { return asked_; }
  const std::vector<std::string>& reads() const { return reads_; }

 private:
  // Logs the read as "name:kind" and returns the value if it is held in that type. An absent flag
  // or another type gives T{} and no exception, so reading partitions = 3LL as text yields "" and
  // the log entry "partitions:text", and the comparison in the test shows the mistake.
  template <typename T>
  T Read(std::string_view name, const char* kind) const {
    reads_.push_back(std::string(name) + ":" + kind);
    auto it = given_.find(name);
    if (it == given_.end() || !std::holds_alternative<T>(it->second)) return T{};
    return std::get<T>(it->second);
  }

  // std::less<> allows lookups by string_view without building a std::string first.
  std::map<std::string, FlagValue, std::less<>> given_;
  // Mutable because the FlagValues interface is const, while the stub has to log each call.
  mutable std::vector<std::string> asked_;
  mutable std::vector<std::string> reads_;
};

// The values a field keeps when neither a flag nor the store sets it. Broker starts at -1 because
// 0 is a value a user can give.
TEST(ConfigTest, DefaultRecord) {
  Config c;
  EXPECT_EQ(c.Broker, -1);
  EXPECT_EQ(c.Trace, "off");
  EXPECT_EQ(c.Format, "<default>");
  EXPECT_TRUE(c.Enable);
  EXPECT_EQ(c.MaxTasks, "1");
  EXPECT_EQ(c.VexaMessageBuilder, "default");
  EXPECT_EQ(c.VexaRecordBuilder, "default");
  EXPECT_EQ(c.KeyConverter, "string");
  EXPECT_EQ(c.ValueConverter, "string");
  EXPECT_EQ(c.KafkaUserTopicPattern, "literal");
  EXPECT_EQ(c.KafkaUserConsumerGroupPattern, "literal");
  EXPECT_EQ(c.KafkaUserTxnIdPattern, "literal");
  EXPECT_EQ(c.KafkaUserAclsResourcePatternType, "literal");
  EXPECT_EQ(c.KafkaUserAclsHosts, "*");
  EXPECT_FALSE(c.OperatorBased);
  EXPECT_EQ(c.Partitions, 0);
  EXPECT_TRUE(c.ConfigEntries.empty());
  EXPECT_EQ(c.Endpoints.AdminAPIEndpoint, "");
}

// The order is part of the contract, since a later flag can write a field that an earlier one also
// fills. The names name, topic, group, txnid and auth-type appear twice because each fills two
// fields.
TEST(LoadFromContextTest, AsksForEveryFlagInOrder) {
  StubFlags flags;
  Config config;
  LoadFromContext(config, flags);
  EXPECT_EQ(Join(flags.asked(), " "),
            "namespace helm-release cluster-name operator-based json internal filter name "
            "partitions replication-factor config replica-assignment partition-offset topic "
            "all-topics mode value execute dry-run default force broker verbose api-address "
            "api-key skip-ssl-validation destination topics prefix group all-groups all-txnids "
            "from txnid api-url schema-reg-url file version trace format interactive enable "
            "disable deprecate comment max-tasks vexa-queue-manager vexa-connection-mode "
            "vexa-connection-name-list vexa-channel vexa-queue vexa-message-builder "
            "record-key-header key-converter value-converter message-body-jms time-to-live "
            "persistent ssl-cipher-suite ssl-peer-name vexa-record-builder cluster "
            "delegation-token principal match name auth-type topic topic-pattern consumer "
            "producer schema-topic-create group group-pattern txnid txnid-pattern cluster-connect "
            "operation pattern hosts connector auth-type username password replicas "
            "device-oidc-ca-cert");
  // A flag that is not set is asked about but not read, which is what leaves the defaults in
  // place.
  EXPECT_TRUE(flags.reads().empty());
  EXPECT_EQ(config.Broker, -1);  // e.g. broker-config without --broker
  EXPECT_EQ(config.Trace, "off");
}

// What counts is whether a flag was given, not whether its value looks empty: broker 0 replaces
// -1, and enable=false replaces the default true.
TEST(LoadFromContextTest, GivenFlagsFillTheirFieldsInTheirKinds) {
  StubFlags flags({{"namespace", std::string("ns")},
                   {"json", true},
                   {"partitions", 3LL},
                   {"broker", 0LL},
                   {"config", std::vector<std::string>{"a=1", "b=2"}},
                   {"api-url", std::string("https://api")},
                   {"schema-reg-url", std::string("https://reg")},
                   {"enable", false},
                   {"trace", std::string("info")},
                   {"name", std::string("n")},
                   {"topic", std::string("t")},
                   {"group", std::string("g")},
                   {"txnid", std::string("x")},
                   {"auth-type", std::string("scram-sha-512")},
                   {"replicas", 2LL},
                   {"device-oidc-ca-cert", std::string("/ca.pem")}});
  Config config;
  // No flag exists for this address, so a value already there must survive even when the other two
  // endpoints are set.
  config.Endpoints.ClientAuthEndpoint = "kept";
  // Neither helm-release nor cluster-name is given, so the stored value stays.
  config.HelmRelease = "stored";
  LoadFromContext(config, flags);
  EXPECT_EQ(config.Namespace, "ns");
  EXPECT_TRUE(config.Json);
  EXPECT_EQ(config.Partitions, 3);
  EXPECT_EQ(config.Broker, 0);
  EXPECT_THAT(config.ConfigEntries, ElementsAre("a=1", "b=2"));
  EXPECT_EQ(config.Endpoints.AdminAPIEndpoint, "https://api");
  EXPECT_EQ(config.Endpoints.SchemaRegEndpoint, "https://reg");
  EXPECT_EQ(config.Endpoints.ClientAuthEndpoint, "kept");
  EXPECT_FALSE(config.Enable);
  EXPECT_EQ(config.Trace, "info");
  EXPECT_EQ(config.HelmRelease, "stored");
  EXPECT_EQ(config.Replicas, 2);
  EXPECT_EQ(config.OidcServerCaCert, "/ca.pem");
  // Flags that fill two fields.
  EXPECT_EQ(config.Name, "n");
  EXPECT_EQ(config.KafkaUserName, "n");
  EXPECT_EQ(config.Topic, "t");
  EXPECT_EQ(config.KafkaUserTopicName, "t");
  EXPECT_EQ(config.Group, "g");
  EXPECT_EQ(config.KafkaUserConsumerGroupName, "g");
  EXPECT_EQ(config.Txnid, "x");
  EXPECT_EQ(config.KafkaUserTxnIdName, "x");
  EXPECT_EQ(config.AuthType, "scram-sha-512");
  EXPECT_EQ(config.KafkaUserAuthenticationType, "scram-sha-512");
  // One read per filled field, so the two-field flags show up twice. The kinds matter too: a
  // number fetched as text would show here as ":text".
  EXPECT_THAT(flags.reads(),
              ElementsAre("namespace:text", "json:bool", "name:text", "partitions:int",
                          "config:list", "topic:text", "broker:int", "group:text", "txnid:text",
                          "api-url:text", "schema-reg-url:text", "trace:text", "enable:bool",
                          "name:text", "auth-type:text", "topic:text", "group:text", "txnid:text",
                          "auth-type:text", "replicas:int", "device-oidc-ca-cert:text"));
}

// Both flags fill HelmRelease. helm-release is asked about first and cluster-name after it, and
// with both given the value "a" of cluster-name must remain. With neither, the stored value stays.
TEST(LoadFromContextTest, ClusterNameWinsOverHelmRelease) {
  struct Case {
    std::map<std::string, FlagValue, std::less<>> given;
    std::string helm_release;
  };
  const Case cases[] = {
      {{{"cluster-name", std::string("a")}, {"helm-release", std::string("b")}}, "a"},
      {{{"helm-release", std::string("b")}}, "b"},
      {{{"cluster-name", std::string("a")}}, "a"},
      {{}, "stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helm_release);
    StubFlags flags(c.given);
    Config config;
    config.HelmRelease = "stored";
    LoadFromContext(config, flags);
    EXPECT_EQ(config.HelmRelease, c.helm_release);
  }
}

// A record with a value for nearly every stored key. ClientAuthEndpoint is left empty to show that
// empty strings are written too, and the first address contains &, < and > to exercise the
// escaping.
Config FullConfig() {
  Config c;
  c.Namespace = "es";
  c.HelmRelease = "my-cluster";
  c.OperatorBased = true;
  c.Endpoints = {"https://api.example/x?a=1&b=<2>", "", "https://reg.example"};
  c.Authentication = "dXNlcjpwdw==";
  c.AuthType = "device-oidc";
  c.DeviceClientID = "client";
  c.TokenURL = "https://idp/token";
  c.AccessToken = "access";
  c.RefreshToken = "refresh";
  c.Expiry = "2025-01-02T03:04:05Z";
  c.OidcServerCaCert = "/ca.pem";
  c.SkipSslValidation = true;
  return c;
}

TEST(StorePluginConfigTest, WritesEveryKeyAndReadsBackTheStoredOnes) {
  TempDir dir;
  std::string path = dir.Path("plugins/varnis/config.json");
  {
    // The inner scope ends this store before the file is compared, so the text must already be on
    // disk.
    PluginConfig store(path);
    StorePluginConfig(store, FullConfig());
  }
  EXPECT_EQ(ReadText(path),
            "{\n"
            "  \"access-token\": \"access\",\n"
            "  \"auth-type\": \"device-oidc\",\n"
            "  \"authentication\": \"dXNlcjpwdw==\",\n"
            "  \"device-client-id\": \"client\",\n"
            "  \"device-oidc-ca-cert\": \"/ca.pem\",\n"
            "  \"endpoints\": {\n"
            "    \"api-url\": \"https://api.example/x?a=1\\u0026b=\\u003c2\\u003e\",\n"
            "    \"clientauth-url\": \"\",\n"
            "    \"schema-reg-url\": \"https://reg.example\"\n"
            "  },\n"
            "  \"expiry\": \"2025-01-02T03:04:05Z\",\n"
            "  \"helm-release\": \"my-cluster\",\n"
            "  \"namespace\": \"es\",\n"
            "  \"operator-based\": true,\n"
            "  \"refresh-token\": \"refresh\",\n"
            "  \"skip-ssl-validation\": true,\n"
            "  \"token-url\": \"https://idp/token\"\n"
            "}");

  // A new store on the same path, so the values below come from the file and not from the memory
  // of the first store.
  PluginConfig store(path);
  // No flags are given, so each value in the result is either a stored one or a default.
  auto read = ReadPluginConfig(StubFlags(), store, true);
  ASSERT_TRUE(read);
  Config want = FullConfig();
  EXPECT_EQ(read->Namespace, want.Namespace);
  EXPECT_EQ(read->HelmRelease, want.HelmRelease);
  EXPECT_TRUE(read->OperatorBased);
  EXPECT_EQ(read->Endpoints.AdminAPIEndpoint, want.Endpoints.AdminAPIEndpoint);
  // Stored as an empty string and read back as one.
  EXPECT_EQ(read->Endpoints.ClientAuthEndpoint, "");
  EXPECT_EQ(read->Endpoints.SchemaRegEndpoint, want.Endpoints.SchemaRegEndpoint);
  EXPECT_EQ(read->DeviceClientID, want.DeviceClientID);
  EXPECT_EQ(read->TokenURL, want.TokenURL);
  EXPECT_EQ(read->AccessToken, want.AccessToken);
  EXPECT_EQ(read->RefreshToken, want.RefreshToken);
  EXPECT_EQ(read->Expiry, want.Expiry);
  EXPECT_EQ(read->OidcServerCaCert, want.OidcServerCaCert);
  // Stored but never read back into the record.
  EXPECT_EQ(read->AuthType, "");
  EXPECT_EQ(read->Authentication, "");
  EXPECT_FALSE(read->SkipSslValidation);

  // Flags lie over stored values.
  auto flagged = ReadPluginConfig(StubFlags({{"namespace", std::string("other")}}), store, true);
  EXPECT_EQ(flagged->Namespace, "other");
  EXPECT_EQ(flagged->HelmRelease, "my-cluster");
  // Without loading, only the flags count.
  auto unloaded =
      ReadPluginConfig(StubFlags({{"auth-type", std::string("scram-sha-512")}}), store, false);
  EXPECT_EQ(unloaded->Namespace, "");
  EXPECT_EQ(unloaded->AuthType, "scram-sha-512");
  // ReadPluginConfig has remembered `store`, a local of this test. Without the reset, a later save
  // would go through a dangling pointer.
  SetCurrentPluginConfig(nullptr);
}

TEST(LoadFromPluginConfigTest, WrongKindsAreLoggedAndSkipped) {
  TempDir dir;
  std::string path = dir.Path("config.json");
  // One wrong or unusual kind per key: numbers and booleans can be turned into text, but an array
  // can't, "yes" is no boolean, and a string is no map of endpoints.
  WriteText(path, R"({"namespace": 5, "helm-release": ["x"], "operator-based": "yes",
                      "endpoints": "https://api", "access-token": null, "expiry": true})");
  PluginConfig store(path);
  // Has to exist before the load, or the messages below would not be captured.
  CapturedStdLog log;
  Config config;
  // Values set beforehand show that a failed read leaves its field as it was, instead of clearing
  // it.
  config.HelmRelease = "kept";
  config.OperatorBased = true;
  config.AccessToken = "kept";
  config.Endpoints.AdminAPIEndpoint = "kept";
  LoadFromPluginConfig(config, store);
  // The number 5 is accepted as the text "5", just as true becomes "true" for the expiry.
  EXPECT_EQ(config.Namespace, "5");
  EXPECT_EQ(config.HelmRelease, "kept");
  EXPECT_TRUE(config.OperatorBased);
  EXPECT_EQ(config.Endpoints.AdminAPIEndpoint, "kept");
  EXPECT_EQ(config.AccessToken, "kept");  // null counts as absent
  EXPECT_EQ(config.Expiry, "true");
  // One line per failed read, in the order the keys are read. The null access token adds no line.
  // Lines() gives the text without the time stamps.
  EXPECT_EQ(log.Lines(),
            "failed to retrieve plugin configuration type 'string' for 'helm-release': plugin "
            "config: invalid type of value for key 'helm-release', expected type string, but got "
            "[]interface {}\n"
            "failed to retrieve plugin configuration type 'bool' for 'operator-based': plugin "
            "config: invalid type of value for key 'operator-based', expected type bool, but got "
            "string\n"
            "failed to retrieve plugin configuration for 'endpoints': plugin config: invalid type "
            "of value for key 'endpoints', expected type map[string]string, but got string\n");
  // Raw() keeps the date and time in front of each message. MatchesRegex has to match the whole
  // text, hence the `.*` at the end.
  EXPECT_THAT(log.Raw(), ::testing::MatchesRegex(
                             R"(^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} failed.*)"));
}

// An endpoints map that is present replaces all three addresses, so "b" and "c" become empty. This
// differs from an endpoints value of the wrong kind, which leaves them alone.
TEST(LoadFromPluginConfigTest, MissingEndpointsGiveEmptyAddresses) {
  TempDir dir;
  WriteText(dir.Path("config.json"), R"({"endpoints": {"api-url": "https://api"}})");
  PluginConfig store(dir.Path("config.json"));
  Config config;
  config.Endpoints = {"a", "b", "c"};
  LoadFromPluginConfig(config, store);
  EXPECT_EQ(config.Endpoints.AdminAPIEndpoint, "https://api");
  EXPECT_EQ(config.Endpoints.ClientAuthEndpoint, "");
  EXPECT_EQ(config.Endpoints.SchemaRegEndpoint, "");
}

TEST(StorePluginConfigTest, UsesTheRememberedStore) {
  TempDir dir;
  PluginConfig store(dir.Path("config.json"));
  // Clears any store remembered earlier in the process, so the next save has nowhere to go.
  SetCurrentPluginConfig(nullptr);
  StorePluginConfig(FullConfig());
  EXPECT_FALSE(std::filesystem::exists(dir.Path("config.json")));  // nothing remembered

  // Even with loading switched off, the store is remembered, so the save that follows reaches it.
  ASSERT_TRUE(ReadPluginConfig(StubFlags(), store, false));
  StorePluginConfig(FullConfig());
  EXPECT_EQ(store.GetString("namespace").value(), "es");

  Config refreshed = FullConfig();
  // Differs from the stored "es" on purpose, to show that saving a refreshed token touches the
  // token and the expiry but not the rest of the record.
  refreshed.Namespace = "not written";
  refreshed.AccessToken = "new-access";
  refreshed.Expiry = "2030-01-01T00:00:00Z";
  SaveAccessTokenAndExpiry(refreshed);
  // A fresh store reads the file itself, proving that the new token was saved and not merely held
  // in memory.
  PluginConfig reread(dir.Path("config.json"));
  EXPECT_EQ(reread.GetString("access-token").value(), "new-access");
  EXPECT_EQ(reread.GetString("expiry").value(), "2030-01-01T00:00:00Z");
  EXPECT_EQ(reread.GetString("namespace").value(), "es");
  // `store` is about to be destroyed, so it must not stay remembered.
  SetCurrentPluginConfig(nullptr);
}

TEST(StorePluginConfigTest, StopsAtTheFirstFailedWrite) {
  TempDir dir;
  std::string path = dir.Path("varnis/config.json");
  PluginConfig store(path);
  // Loading first creates the directory and marks the store as loaded, so the failure below comes
  // from saving and not from loading.
  ASSERT_TRUE(store.Load());
  // With its directory gone, the file can no longer be opened for writing.
  std::filesystem::remove_all(dir.Path("varnis"));
  CapturedStdLog log;
  StorePluginConfig(store, FullConfig());
  // The namespace is the first key written, although it is not the first in the sorted file.
  EXPECT_THAT(log.Lines(), StartsWith("failed to save plugin configuration for 'namespace': Unable "
                                      "to save plugin config: open " +
                                      path));
  std::string raw = log.Raw();
  // A single line in the log means that no further key was tried after the first failure.
  // Otherwise each of the remaining keys would add its own message.
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 1);
}

TEST(ReadPluginConfigTest, AStoreThatCannotLoadIsTheOnlyFailure) {
  TempDir dir;
  std::string path = dir.Path("config.json");
  // A directory in place of the file can be opened but not read, which makes the load fail even
  // for root.
  std::filesystem::create_directories(path);
  PluginConfig store(path);
  auto read = ReadPluginConfig(StubFlags(), store, true);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, "read " + path + ": Is a directory");
  // With loading switched off the path is not read, so the same unreadable location is no error.
  PluginConfig untouched(path);
  EXPECT_TRUE(ReadPluginConfig(StubFlags(), untouched, false));
  // Two local stores were handed to ReadPluginConfig, so the remembered pointer is cleared before
  // they go.
  SetCurrentPluginConfig(nullptr);
}

// Only the last path component counts, compared without regard to case, and containing "kubectl"
// is enough. So /home/kubectl/bin/orbctl-vn is "orbctl" despite its directory, while ./my-kubectl
// is "kubectl". Any other name, or no arguments at all, gives "orbctl".
TEST(CLINameTest, DecidedByTheExecutableName) {
  struct Case {
    std::vector<std::string> args;
    std::string_view name;
  };
  const Case cases[] = {
      {{"kubectl-vn"}, "kubectl"},
      {{"/usr/local/bin/kubectl-vn", "topics"}, "kubectl"},
      {{"/opt/KUBECTL-VN.EXE"}, "kubectl"},
      {{"C:/tools/Kubectl-Vn.exe"}, "kubectl"},
      {{"./my-kubectl"}, "kubectl"},
      {{"/home/kubectl/bin/orbctl-vn"}, "orbctl"},
      {{"orbctl-vn"}, "orbctl"},
      {{"vn"}, "orbctl"},
      {{}, "orbctl"},
  };
  for (const Case& c : cases) {
    // The last case has no arguments, so args[0] may not be touched there.
    SCOPED_TRACE(c.args.empty() ? "<none>" : c.args[0]);
    EXPECT_EQ(GetCLIName(c.args), c.name);
  }
  // GetCLIName without arguments uses these process-wide ones. They are emptied again below, which
  // also checks the fallback and leaves nothing for later tests.
  SetProcessArguments({"/bin/kubectl-vn"});
  EXPECT_EQ(GetCLIName(), "kubectl");
  SetProcessArguments({});
  EXPECT_EQ(GetCLIName(), "orbctl");
}

TEST(CommonServicesTest, LookupsWalkTheDottedKey) {
  EXPECT_EQ(GetZrlConfigValue("common-services.iam.token"), std::nullopt);
  // Nested objects in which a.b.c leads to "x".
  nlohmann::json table = {{"a", {{"b", {{"c", "x"}}}}}};
  EXPECT_EQ(LookupDotted(table, "a.b.c"), nlohmann::json("x"));
  // A key that stops early returns the whole object found there.
  EXPECT_EQ(LookupDotted(table, "a.b"), nlohmann::json({{"c", "x"}}));
  EXPECT_EQ(LookupDotted(table, "a.x.c"), std::nullopt);
  // The path goes on past the string "x", which has no members, so nothing is found; it is not an
  // error.
  EXPECT_EQ(LookupDotted(table, "a.b.c.d"), std::nullopt);
}

}  // namespace
}  // namespace vn::config
