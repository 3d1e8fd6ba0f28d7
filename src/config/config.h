/*
 * Holds the settings of one command run as plain data, with no checks or behaviour of its own.
 * `ReadPluginConfig` starts from the defaults written here, lays stored values over them and then
 * the given flags, so an initializer counts only where neither source supplies the field.
 * `StorePluginConfig` writes a subset of the fields back.
 */
#pragma once

#include <string>
#include <vector>

namespace vn::config {

/// The stored service addresses (absolute URLs).
struct Endpoints {
  std::string AdminAPIEndpoint;    // stored as "api-url"
  // No flag fills this one: it comes from the store alone.
  std::string ClientAuthEndpoint;  // stored as "clientauth-url"
  std::string SchemaRegEndpoint;   // stored as "schema-reg-url"
};

/// The configuration of one invocation: the flags given on the command line laid over the values
/// `init` stored. A default-constructed record holds every default.
struct Config {
  std::string Namespace;
  // The type needs its `config::` qualifier because the member has the same name.
  config::Endpoints Endpoints;
  std::string HelmRelease;
  bool OperatorBased = false;
  bool Json = false;
  std::string Filter;
  bool Internal = false;
  std::string Name;
  long long Partitions = 0;
  long long ReplFactor = 0;
  long long Replicas = 0;
  // The repeated --config values (a member cannot share the record's own name).
  std::vector<std::string> ConfigEntries;
  std::vector<std::string> ReplAssign;
  std::vector<std::string> PartitionOffset;
  std::string Topic;
  bool AllTopics = false;
  std::string Mode;
  std::string Value;
  bool DryRun = false;
  bool Execute = false;
  bool Default = false;
  bool Force = false;
  // Starts at -1 rather than 0, so that a given 0 differs from no value.
  long long Broker = -1;
  bool Verbose = false;
  std::string RestApiUrl;
  std::string RestApiKey;
  bool SkipSslValidation = false;
  std::string Destination;
  std::string Topics;
  std::string Prefix;
  std::string Group;
  bool AllGroups = false;
  bool AllTxnids = false;
  std::string From;
  std::string Txnid;
  std::string File;
  std::string Version;
  std::string Trace = "off";
  std::string Format = "<default>";
  bool Interactive = false;
  // Starts true, and `--disable` sets only `Disable`. After that flag both are true, so a reader
  // has to look at both.
  bool Enable = true;
  bool Disable = false;
  bool Deprecate = false;
  std::string Comment;
  std::string MaxTasks = "1";
  std::string VexaQM;
  std::string VexaConnectionMode;
  std::string VexaConnectionName;
  std::string VexaChannel;
  std::string VexaQueue;
  std::string VexaMessageBuilder = "default";
  std::string RecordKeyHeader;
  std::string KeyConverter = "string";
  std::string ValueConverter = "string";
  std::string MessageBodyJMS;
  std::string TimeToLive;
  std::string Persistent;
  std::string SSLCipherSuite;
  std::string SSLPeerName;
  std::string VexaRecordBuilder = "default";
  bool Cluster = false;
  std::string DelegationToken;
  std::string Principal;
  bool Match = false;
  std::string KafkaUserName;
  std::string KafkaUserAuthenticationType;
  std::string KafkaUserTopicName;
  // The default holds only while the flag is absent. An explicitly empty `--topic-pattern` counts
  // as set and replaces "literal" with empty text.
  std::string KafkaUserTopicPattern = "literal";
  bool KafkaUserConsumer = false;
  bool KafkaUserProducer = false;
  bool KafkaUserSchemaTopicCreate = false;
  std::string KafkaUserConsumerGroupName;
  std::string KafkaUserConsumerGroupPattern = "literal";
  std::string KafkaUserTxnIdName;
  std::string KafkaUserTxnIdPattern = "literal";
  std::string ClusterConnect;
  std::string KafkaUserAclsOperation;
  std::string KafkaUserAclsResourcePatternType = "literal";
  std::string KafkaUserAclsHosts = "*";
  std::string Connector;
  std::string AuthType;
  std::string Username;
  std::string Password;
  std::string Authentication;
  std::string OidcServerCaCert;
  std::string DeviceClientID;
  std::string AccessToken;
  std::string TokenURL;
  std::string RefreshToken;
  std::string Expiry;  // RFC 3339 time text
};

}  // namespace vn::config
