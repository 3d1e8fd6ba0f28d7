/*
 * Turns a flat request into the configuration of a Vexa sink or source connector. The settings are
 * first collected by name, then required ones are checked, short class names are resolved through
 * ClassFor, and the result is written key by key. The `sink` flag decides between topic list and
 * single topic, and between message builder and record builder. Each refusal returns at once, so a
 * caller gets either a complete configuration or an error.
 */
#include "vn-sim/connectors_api.h"

#include <map>
#include <vector>

#include "core/strings.h"
#include "vn-sim/body.h"

namespace vn::sim {

namespace {

constexpr char kPackage[] = "com.mavrel.varnis.connect.vexa";

// A class named by its short form; an unknown form is refused.
ApiResult<std::string> ClassFor(const std::map<std::string, std::string>& classes,
                                const std::string& name, const std::string& setting) {
  // Only the request's name is lower-cased, so the keys of `classes` must be lower case: "JSON"
  // finds "json". The refusal lists the keys in the map's sorted order.
  auto it = classes.find(ToLower(name));
  if (it == classes.end()) {
    std::vector<std::string> known;
    for (const auto& [form, cls] : classes) known.push_back("'" + form + "'");
    return Refuse(400,
                  "The " + setting + " '" + name + "' is not one of " + Join(known, ", ") + ".");
  }
  return it->second;
}

}  // namespace

ApiResult<Json> VexaConnectorConfig(const nlohmann::json& body, bool sink) {
  std::map<std::string, std::string> given;
  for (const char* name :
       {"maxTasks", "topics", "topic", "queueManager", "connectionMode", "connectionName",
        "channelName", "queue", "vexaMessageBuilder", "vexaRecordBuilder", "recordKeyHeader",
        "keyConverter", "valueConverter", "messageBodyJMS", "timeToLive", "persistent",
        "sslCipherSuite", "sslPeerName"}) {
    auto value = StringMember(body, name);
    if (!value) return std::unexpected(value.error());
    // Members that are absent get no entry, and `get` supplies their fallback.
    if (*value) given[name] = **value;
  }
  // An empty setting counts as absent: a maxTasks of "" yields "1", and an empty queue is reported
  // as missing.
  auto get = [&](const std::string& name, const std::string& fallback = "") {
    auto it = given.find(name);
    return it == given.end() || it->second.empty() ? fallback : it->second;
  };
  // The names are gathered before refusing, so one answer reports all missing settings together.
  std::vector<std::string> missing;
  for (const char* name : {"queueManager", "connectionName", "channelName", "queue"}) {
    if (get(name).empty()) missing.push_back(name);
  }
  if (get(sink ? "topics" : "topic").empty()) missing.push_back(sink ? "topics" : "topic");
  if (!missing.empty()) return Refuse(400, "Missing settings: " + Join(missing, ", ") + ".");
  std::optional<long long> tasks = ParseInt(get("maxTasks", "1"));
  if (!tasks || *tasks < 1) return Refuse(400, "maxTasks must be an integer of at least 1.");

  const std::map<std::string, std::string> converters = {
      {"string", "org.apache.kafka.connect.storage.StringConverter"},
      {"bytearray", "org.apache.kafka.connect.converters.ByteArrayConverter"},
      {"json", "org.apache.kafka.connect.json.JsonConverter"},
  };
  auto key_converter = ClassFor(converters, get("keyConverter", "string"), "key converter");
  if (!key_converter) return std::unexpected(key_converter.error());
  auto value_converter = ClassFor(converters, get("valueConverter", "string"), "value converter");
  if (!value_converter) return std::unexpected(value_converter.error());

  std::string package = kPackage;
  Json config = Json::object();
  // Empty values are skipped, which keeps optional settings that were not given out of the result.
  // The empty user name and password are therefore assigned directly, since `put` would drop them.
  auto put = [&](const char* key, const std::string& value) {
    if (!value.empty()) config[key] = value;
  };
  put("name", sink ? "vexa-sink" : "vexa-source");
  put("connector.class", package + (sink ? ".VexaSinkConnector" : ".VexaSourceConnector"));
  put("tasks.max", std::to_string(*tasks));
  // Kafka Connect sinks read from a list of topics, while this source writes to a single one,
  // hence the two different keys.
  if (sink) {
    put("topics", get("topics"));
  } else {
    put("topic", get("topic"));
  }
  put("vexa.queue.manager", get("queueManager"));
  put("vexa.connection.mode", get("connectionMode", "client"));
  put("vexa.connection.name.list", get("connectionName"));
  put("vexa.channel.name", get("channelName"));
  put("vexa.queue", get("queue"));
  put("vexa.message.body.jms", get("messageBodyJMS"));
  if (sink) {
    put("vexa.time.to.live", get("timeToLive"));
    put("vexa.persistent", get("persistent"));
  }
  put("vexa.ssl.cipher.suite", get("sslCipherSuite"));
  // This instance keeps no queue manager credentials: the user fills them in.
  config["vexa.user.name"] = "";
  config["vexa.password"] = "";
  put("vexa.ssl.peer.name", get("sslPeerName"));
  if (sink) {
    // Only the builder that fits the direction is resolved. A sink request with an unknown
    // vexaRecordBuilder is not refused for it, and a source request likewise ignores the value of
    // vexaMessageBuilder. An unknown form returns here and discards the configuration built so
    // far.
    auto builder = ClassFor({{"default", package + ".builders.DefaultMessageBuilder"},
                             {"json", package + ".builders.JsonMessageBuilder"},
                             {"converter", package + ".builders.ConverterMessageBuilder"}},
                            get("vexaMessageBuilder", "default"), "message builder");
    if (!builder) return std::unexpected(builder.error());
    put("vexa.message.builder", *builder);
  } else {
    auto builder = ClassFor({{"default", package + ".builders.DefaultRecordBuilder"},
                             {"json", package + ".builders.JsonRecordBuilder"}},
                            get("vexaRecordBuilder", "default"), "record builder");
    if (!builder) return std::unexpected(builder.error());
    put("vexa.record.builder", *builder);
    // Written only when a header was given, because `put` skips the empty fallback.
    put("vexa.record.builder.key.header", get("recordKeyHeader"));
  }
  put("key.converter", *key_converter);
  put("value.converter", *value_converter);
  return config;
}

}  // namespace vn::sim
