/*
 * Converts brokers, with and without their configuration, between JSON and records. The two record
 * types share no base, so a change to a common member has to be made in both pairs of functions.
 */
#include "api/models/broker.h"

#include "api/models/json_members.h"

namespace vn::api {

void from_json(const nlohmann::json& json, Broker& broker) {
  ReadMember(json, "id", broker.id);
  ReadMember(json, "host", broker.host);
  ReadMember(json, "port", broker.port);
  ReadMember(json, "rack", broker.rack);
}

void to_json(nlohmann::ordered_json& json, const Broker& broker) {
  // Id and port are written even when 0, so a broker with id 0 keeps its id in the output.
  json = {{"id", broker.id}, {"host", broker.host}, {"port", broker.port}};
  WriteUnlessEmpty(json, "rack", broker.rack);
}

void from_json(const nlohmann::json& json, BrokerDetail& broker) {
  ReadMember(json, "id", broker.id);
  ReadMember(json, "host", broker.host);
  ReadMember(json, "port", broker.port);
  ReadMember(json, "rack", broker.rack);
  ReadMember(json, "configs", broker.configs);
}

void to_json(nlohmann::ordered_json& json, const BrokerDetail& broker) {
  json = {{"id", broker.id}, {"host", broker.host}, {"port", broker.port}};
  WriteUnlessEmpty(json, "rack", broker.rack);
  WriteUnlessEmpty(json, "configs", broker.configs);
}

}  // namespace vn::api
