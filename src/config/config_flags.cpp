/*
 * Copies the flags given on the command line into the `Config` record by walking one table that
 * pairs flag names with member pointers. The type of each member pointer selects the `FlagValues`
 * getter through `std::visit`, so a new flag of a known kind needs only a row. Rows are applied
 * from top to bottom, and a flag that was not given is skipped. The record must therefore hold its
 * defaults and stored values before the walk begins.
 */
#include "config/config_flags.h"

#include <string_view>
#include <variant>

namespace vn::config {

namespace {

using Field = std::variant<std::string Config::*, bool Config::*, long long Config::*,
                           std::vector<std::string> Config::*, std::string Endpoints::*>;

// One row of the table. A name may appear in several rows to fill several fields, and several
// names may point at one field.
struct FlagField {
  // Views a string literal, so it stays valid for the whole run.
  std::string_view flag;
  // A member pointer, not an address: it names a field of whichever record is passed in, which
  // lets the table be constexpr.
  Field field;
};

// The order matters where two flags fill one field: the later one wins.
constexpr FlagField kFlagFields[] = {
    {"namespace", &Config::Namespace},
    {"helm-release", &Config::HelmRelease},
    {"cluster-name", &Config::HelmRelease},
    {"operator-based", &Config::OperatorBased},
    {"json", &Config::Json},
    {"internal", &Config::Internal},
    {"filter", &Config::Filter},
    {"name", &Config::Name},
    {"partitions", &Config::Partitions},
    {"replication-factor", &Config::ReplFactor},
    {"config", &Config::ConfigEntries},
    {"replica-assignment", &Config::ReplAssign},
    {"partition-offset", &Config::PartitionOffset},
    {"topic", &Config::Topic},
    {"all-topics", &Config::AllTopics},
    {"mode", &Config::Mode},
    {"value", &Config::Value},
    {"execute", &Config::Execute},
    {"dry-run", &Config::DryRun},
    {"default", &Config::Default},
    {"force", &Config::Force},
    {"broker", &Config::Broker},
    {"verbose", &Config::Verbose},
    {"api-address", &Config::RestApiUrl},
    {"api-key", &Config::RestApiKey},
    {"skip-ssl-validation", &Config::SkipSslValidation},
    {"destination", &Config::Destination},
    {"topics", &Config::Topics},
    {"prefix", &Config::Prefix},
    {"group", &Config::Group},
    {"all-groups", &Config::AllGroups},
    {"all-txnids", &Config::AllTxnids},
    {"from", &Config::From},
    {"txnid", &Config::Txnid},
    {"api-url", &Endpoints::AdminAPIEndpoint},
    {"schema-reg-url", &Endpoints::SchemaRegEndpoint},
    {"file", &Config::File},
    {"version", &Config::Version},
    {"trace", &Config::Trace},
    {"format", &Config::Format},
    {"interactive", &Config::Interactive},
    {"enable", &Config::Enable},
    {"disable", &Config::Disable},
    {"deprecate", &Config::Deprecate},
    {"comment", &Config::Comment},
    {"max-tasks", &Config::MaxTasks},
    {"vexa-queue-manager", &Config::VexaQM},
    {"vexa-connection-mode", &Config::VexaConnectionMode},
    {"vexa-connection-name-list", &Config::VexaConnectionName},
    {"vexa-channel", &Config::VexaChannel},
    {"vexa-queue", &Config::VexaQueue},
    {"vexa-message-builder", &Config::VexaMessageBuilder},
    {"record-key-header", &Config::RecordKeyHeader},
    {"key-converter", &Config::KeyConverter},
    {"value-converter", &Config::ValueConverter},
    {"message-body-jms", &Config::MessageBodyJMS},
    {"time-to-live", &Config::TimeToLive},
    {"persistent", &Config::Persistent},
    {"ssl-cipher-suite", &Config::SSLCipherSuite},
    {"ssl-peer-name", &Config::SSLPeerName},
    {"vexa-record-builder", &Config::VexaRecordBuilder},
    {"cluster", &Config::Cluster},
    {"delegation-token", &Config::DelegationToken},
    {"principal", &Config::Principal},
    {"match", &Config::Match},
    {"name", &Config::KafkaUserName},
    {"auth-type", &Config::KafkaUserAuthenticationType},
    {"topic", &Config::KafkaUserTopicName},
    {"topic-pattern", &Config::KafkaUserTopicPattern},
    {"consumer", &Config::KafkaUserConsumer},
    {"producer", &Config::KafkaUserProducer},
    {"schema-topic-create", &Config::KafkaUserSchemaTopicCreate},
    {"group", &Config::KafkaUserConsumerGroupName},
    {"group-pattern", &Config::KafkaUserConsumerGroupPattern},
    {"txnid", &Config::KafkaUserTxnIdName},
    {"txnid-pattern", &Config::KafkaUserTxnIdPattern},
    {"cluster-connect", &Config::ClusterConnect},
    {"operation", &Config::KafkaUserAclsOperation},
    {"pattern", &Config::KafkaUserAclsResourcePatternType},
    {"hosts", &Config::KafkaUserAclsHosts},
    {"connector", &Config::Connector},
    {"auth-type", &Config::AuthType},
    {"username", &Config::Username},
    {"password", &Config::Password},
    {"replicas", &Config::Replicas},
    {"device-oidc-ca-cert", &Config::OidcServerCaCert},
};

// Visitor for one row. It needs an overload for each alternative of `Field`, or the `std::visit`
// call does not compile. It holds references and a view, so it must not outlive the call that
// builds it.
struct Assign {
  Config& config;
  const FlagValues& flags;
  std::string_view name;

  // For the row "mode", `field` is `&Config::Mode`, so this becomes `config.Mode =
  // flags.String("mode")`.
  void operator()(std::string Config::*field) const { config.*field = flags.String(name); }
  // Copies the flag's value, not its presence: a flag that is set but reads as false stores false.
  void operator()(bool Config::*field) const { config.*field = flags.Bool(name); }
  void operator()(long long Config::*field) const { config.*field = flags.Int(name); }
  void operator()(std::vector<std::string> Config::*field) const {
    config.*field = flags.StringList(name);
  }
  // These pointers belong to `Endpoints`, so they are applied to the nested record rather than to
  // `config` itself.
  void operator()(std::string Endpoints::*field) const {
    config.Endpoints.*field = flags.String(name);
  }
};

}  // namespace

// With `--helm-release a --cluster-name b`, `HelmRelease` becomes "a" and then "b", because the
// second row comes later. With `--name x`, both `Name` and `KafkaUserName` become "x".
void LoadFromContext(Config& config, const FlagValues& flags) {
  for (const FlagField& entry : kFlagFields) {
    // Without this test, the getter's result for an absent flag would replace the stored value or
    // the default, such as the -1 in `Broker`.
    if (!flags.IsSet(entry.flag)) continue;
    std::visit(Assign{config, flags, entry.flag}, entry.field);
  }
}

}  // namespace vn::config
