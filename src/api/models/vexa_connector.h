#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace vn::api {

/// The settings of a Vexa connector configuration request; every member is a text as typed and
/// is left out of the JSON body when empty.
struct VexaConnectorConfigRequest {
  std::string MaxTasks;
  std::string Topics;
  std::string Topic;
  std::string VexaQM;
  std::string VexaConnectionMode;
  std::string VexaConnectionName;
  std::string VexaChannel;
  std::string VexaQueue;
  std::string VexaMessageBuilder;
  std::string VexaRecordBuilder;
  std::string RecordKeyHeader;
  std::string KeyConverter;
  std::string ValueConverter;
  std::string MessageBodyJMS;
  std::string TimeToLive;
  std::string Persistent;
  std::string SSLCipherSuite;
  std::string SSLPeerName;
};
void to_json(nlohmann::ordered_json& json, const VexaConnectorConfigRequest& request);

/// The complete connector configuration the admin API answers with.
struct VexaConnectorConfigResponse {
  std::string Name;
  std::string ConnectorClass;
  std::string MaxTasks;
  std::string Topics;
  std::string Topic;
  std::string VexaQM;
  std::string VexaConnectionMode;
  std::string VexaConnectionName;
  std::string VexaChannel;
  std::string VexaQueue;
  std::string MessageBodyJMS;
  std::string TimeToLive;
  std::string Persistent;
  std::string SSLCipherSuite;
  std::string Username;
  std::string Password;
  std::string SSLPeerName;
  std::string VexaMessageBuilder;
  std::string VexaRecordBuilder;
  std::string RecordKeyHeader;
  std::string KeyConverter;
  std::string ValueConverter;
};

/// One key of the configuration: its name, its member, and whether it is written also when
/// empty (the user name and password are).
struct VexaConfigKey {
  std::string_view key;
  std::string VexaConnectorConfigResponse::*member;
  bool always = false;
};
/// Every key of the configuration, in the order all renderings write them.
std::span<const VexaConfigKey> VexaConfigKeys();

void from_json(const nlohmann::json& json, VexaConnectorConfigResponse& response);
/// The keys in record order, each empty one left out but the user name and password.
void to_json(nlohmann::ordered_json& json, const VexaConnectorConfigResponse& response);

}  // namespace vn::api
