/*
 * Turns the creation flags into the request body, or into the message of the first check that
 * fails. All checks run before anything is built, so the later steps can rely on a known
 * authentication type and at least one role. Each of the three resources is then bound either to
 * its given name or to everything, and notices about ignored names are gathered for the caller to
 * print.
 */
#include "commands/kafka_users/kafka_user_create_options.h"

#include <string_view>

#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// The comparison is exact: "Literal" and an empty pattern are both refused.
bool ValidPattern(std::string_view pattern) { return pattern == "literal" || pattern == "prefix"; }

// One resource binding of the body: `*` taken literally under the all-flag, else the given name
// and pattern.
struct Binding {
  std::string name;
  std::string pattern;
};

Binding Bind(bool all, const std::string& name, const std::string& pattern, const char* arg,
             const char* all_arg, std::vector<std::string>& notices) {
  // Without the all-flag both values pass unchanged, an empty name included, as for an optional
  // transactional id.
  if (!all) return {name, pattern};
  if (!name.empty()) {
    notices.push_back(
        T("KAFKAUSER_MULTI_ARGS_SUPPLIED", {{"KafkaUserArg", arg}, {"KafkaUserAllArg", all_arg}}));
  }
  // The given name and pattern are both dropped: --all-topics with topic "orders" and pattern
  // "prefix" gives "*" and "literal", plus one notice.
  return {"*", "literal"};
}

}  // namespace

Result<KafkaUserCreation> ParseCreateConfig(const config::Config& config) {
  const config::Config& c = config;
  if (c.KafkaUserName.empty()) return Fail(T("KAFKAUSER_MISSING_ARG_NAME"));
  if (c.KafkaUserAuthenticationType.empty()) return Fail(T("KAFKAUSER_MISSING_ARG_AUTHENTICATION"));
  if (c.KafkaUserAuthenticationType != "tls" && c.KafkaUserAuthenticationType != "scram-sha-512") {
    return Fail(T("KAFKAUSER_INVALID_ARG_AUTHENTICATION"));
  }
  // One role is enough, and both together are allowed.
  if (!c.KafkaUserConsumer && !c.KafkaUserProducer) {
    return Fail(T("KAFKAUSER_MISSING_ARG_PRODUCE_OR_CONSUME_TYPE"));
  }
  if (c.KafkaUserTopicName.empty() && !c.AllTopics) {
    return Fail(T("KAFKAUSER_MISSING_ARG_TOPIC_NAME"));
  }
  // A producer alone needs no group.
  if (c.KafkaUserConsumer && c.KafkaUserConsumerGroupName.empty() && !c.AllGroups) {
    return Fail(T("KAFKAUSER_MISSING_ARG_CONSUMER_GROUP"));
  }
  // Refused only for a consumer that is not also a producer; with both roles the option is
  // accepted.
  if (c.KafkaUserSchemaTopicCreate && c.KafkaUserConsumer && !c.KafkaUserProducer) {
    return Fail(T("KAFKAUSER_INVALID_CONSUMER_CREATE_OPTION"));
  }
  // This pattern is checked even under --all-topics, where Bind later replaces it, so a bad value
  // fails there too. The group and transactional id patterns below are checked only when their
  // name was given.
  if (!ValidPattern(c.KafkaUserTopicPattern))
    return Fail(T("KAFKAUSER_INVALID_TOPIC_PATTERN_TYPE"));
  if (!c.KafkaUserConsumerGroupName.empty() && !ValidPattern(c.KafkaUserConsumerGroupPattern)) {
    return Fail(T("KAFKAUSER_INVALID_CONSUMER_GROUP_PATTERN_TYPE"));
  }
  if (!c.KafkaUserTxnIdName.empty() && !ValidPattern(c.KafkaUserTxnIdPattern)) {
    return Fail(T("KAFKAUSER_INVALID_TXNID_PATTERN_TYPE"));
  }

  KafkaUserCreation creation;
  // An alias into the result, so what Bind appends is returned with it. The calls below fix the
  // notice order: topic, group, transactional id.
  std::vector<std::string>& notices = creation.notices;
  Binding topics = Bind(c.AllTopics, c.KafkaUserTopicName, c.KafkaUserTopicPattern, "--topic",
                        "--all-topics", notices);
  Binding groups = Bind(c.AllGroups, c.KafkaUserConsumerGroupName, c.KafkaUserConsumerGroupPattern,
                        "--group", "--all-groups", notices);
  Binding txnids = Bind(c.AllTxnids, c.KafkaUserTxnIdName, c.KafkaUserTxnIdPattern, "--txnid",
                        "--all-txnids", notices);
  creation.user = {.name = c.KafkaUserName,
                   .can_consume = c.KafkaUserConsumer,
                   .can_produce = c.KafkaUserProducer,
                   .can_create = c.KafkaUserSchemaTopicCreate,
                   .authentication = c.KafkaUserAuthenticationType,
                   .topics = std::move(topics.name),
                   .topics_pattern_type = std::move(topics.pattern),
                   .consumer_group = std::move(groups.name),
                   .consumer_group_pattern_type = std::move(groups.pattern),
                   .transactional_id = std::move(txnids.name),
                   .transactional_id_pattern_type = std::move(txnids.pattern)};
  return creation;
}

}  // namespace vn::commands
