/*
 * Converts connector settings between C++ records and the JSON of the admin API. The request goes
 * out through a hand-written list of camelCase keys, while the response is driven by one table of
 * dotted keys that pairs a key with the member holding its value. Reading and writing a response
 * both walk that table, and callers get the same table as a span, so the views of the
 * configuration share one set of keys and one order.
 */
#include "api/models/vexa_connector.h"

#include "api/models/json_members.h"

namespace vn::api {

namespace {

using Response = VexaConnectorConfigResponse;

// A row added here is at once read, written and exposed through VexaConfigKeys. Moving a row
// changes the order of the written JSON, since ordered_json keeps insertion order.
constexpr VexaConfigKey kKeys[] = {
    {"name", &Response::Name},
    {"connector.class", &Response::ConnectorClass},
    {"tasks.max", &Response::MaxTasks},
    {"topics", &Response::Topics},
    {"topic", &Response::Topic},
    {"vexa.queue.manager", &Response::VexaQM},
    {"vexa.connection.mode", &Response::VexaConnectionMode},
    {"vexa.connection.name.list", &Response::VexaConnectionName},
    {"vexa.channel.name", &Response::VexaChannel},
    {"vexa.queue", &Response::VexaQueue},
    {"vexa.message.body.jms", &Response::MessageBodyJMS},
    {"vexa.time.to.live", &Response::TimeToLive},
    {"vexa.persistent", &Response::Persistent},
    {"vexa.ssl.cipher.suite", &Response::SSLCipherSuite},
    {"vexa.user.name", &Response::Username, true},
    {"vexa.password", &Response::Password, true},
    {"vexa.ssl.peer.name", &Response::SSLPeerName},
    {"vexa.message.builder", &Response::VexaMessageBuilder},
    {"vexa.record.builder", &Response::VexaRecordBuilder},
    {"vexa.record.builder.key.header", &Response::RecordKeyHeader},
    {"key.converter", &Response::KeyConverter},
    {"value.converter", &Response::ValueConverter},
};

}  // namespace

// The request cannot reuse the table because its keys differ: VexaQM is sent as "queueManager" but
// comes back as "vexa.queue.manager".
void to_json(nlohmann::ordered_json& json, const VexaConnectorConfigRequest& request) {
  // Starting from an object makes a request with no settings serialize as {} instead of null.
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "maxTasks", request.MaxTasks);
  WriteUnlessEmpty(json, "topics", request.Topics);
  WriteUnlessEmpty(json, "topic", request.Topic);
  WriteUnlessEmpty(json, "queueManager", request.VexaQM);
  WriteUnlessEmpty(json, "connectionMode", request.VexaConnectionMode);
  WriteUnlessEmpty(json, "connectionName", request.VexaConnectionName);
  WriteUnlessEmpty(json, "channelName", request.VexaChannel);
  WriteUnlessEmpty(json, "queue", request.VexaQueue);
  WriteUnlessEmpty(json, "vexaMessageBuilder", request.VexaMessageBuilder);
  WriteUnlessEmpty(json, "vexaRecordBuilder", request.VexaRecordBuilder);
  WriteUnlessEmpty(json, "recordKeyHeader", request.RecordKeyHeader);
  WriteUnlessEmpty(json, "keyConverter", request.KeyConverter);
  WriteUnlessEmpty(json, "valueConverter", request.ValueConverter);
  WriteUnlessEmpty(json, "messageBodyJMS", request.MessageBodyJMS);
  WriteUnlessEmpty(json, "timeToLive", request.TimeToLive);
  WriteUnlessEmpty(json, "persistent", request.Persistent);
  WriteUnlessEmpty(json, "sslCipherSuite", request.SSLCipherSuite);
  WriteUnlessEmpty(json, "sslPeerName", request.SSLPeerName);
}

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const VexaConfigKey> VexaConfigKeys() { return kKeys; }

void from_json(const nlohmann::json& json, VexaConnectorConfigResponse& response) {
  for (const VexaConfigKey& key : kKeys) ReadMember(json, key.key, response.*key.member);
}

void to_json(nlohmann::ordered_json& json, const VexaConnectorConfigResponse& response) {
  json = nlohmann::ordered_json::object();
  for (const VexaConfigKey& key : kKeys) {
    const std::string& value = response.*key.member;
    // An empty Password is still written as "vexa.password": "", whereas an empty Topic leaves no
    // key at all.
    if (key.always) {
      json[std::string(key.key)] = value;
    } else {
      WriteUnlessEmpty(json, key.key, value);
    }
  }
}

}  // namespace vn::api
