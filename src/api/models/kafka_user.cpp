/*
 * Converts Kafka users between JSON and the API's records. Answer text enters through the two
 * decoders at the end, which share one template that parses it and lets the library pick the
 * matching from_json. Request bodies leave through to_json, and a nested authorization follows its
 * own field list both ways.
 */
#include "api/models/kafka_user.h"

#include "api/models/json_members.h"
#include "rest/client.h"

namespace vn::api {

void from_json(const nlohmann::json& json, KafkauserListItem& item) {
  ReadMember(json, "name", item.name);
  ReadMember(json, "authentication", item.authentication);
  ReadMember(json, "authorization", item.authorization);
}

void from_json(const nlohmann::json& json, Kafkauser& user) {
  ReadMember(json, "name", user.name);
  ReadMember(json, "authentication", user.authentication);
  ReadMember(json, "authorization", user.authorization);
  ReadMember(json, "username", user.username);
  ReadMember(json, "secret", user.secret);
}

void to_json(nlohmann::ordered_json& json, const KafkauserWithConfig& user) {
  // Every inner list is a pair starting with a string, so the library builds an object rather than
  // an array, with keys kept in this order.
  json = {{"name", user.name},
          {"canConsume", user.can_consume},
          {"canProduce", user.can_produce},
          {"canCreate", user.can_create},
          {"authentication", user.authentication},
          {"topics", user.topics},
          {"topicsPatternType", user.topics_pattern_type},
          {"consumerGroup", user.consumer_group},
          {"consumerGroupPatternType", user.consumer_group_pattern_type},
          {"transactionalId", user.transactional_id},
          {"transactionalIdPatternType", user.transactional_id_pattern_type}};
}

void to_json(nlohmann::ordered_json& json, const KafkauserPatch& patch) {
  json = {{"authentication", patch.authentication}, {"authorization", patch.authorization}};
}

namespace {

template <typename T>
Result<T> Decode(std::string_view body) {
  try {
    nlohmann::json json = nlohmann::json::parse(body);
    T value{};
    // The library throws when converting null to a vector, so null leaves the value empty; a null
    // element, as in [null], still yields one empty item.
    if (!json.is_null()) json.get_to(value);
    return value;
  } catch (const nlohmann::json::exception& e) {
    return Fail(rest::Target::JsonErrorText(e.what()));
  }
}

}  // namespace

Result<KafkauserList> DecodeKafkauserList(std::string_view body) {
  return Decode<KafkauserList>(body);
}

Result<Kafkauser> DecodeKafkauser(std::string_view body) { return Decode<Kafkauser>(body); }

}  // namespace vn::api
