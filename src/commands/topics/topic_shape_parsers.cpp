/*
 * Parses the compact option syntax for replica assignments and partition offsets into maps keyed
 * by partition id. Both parsers split from the outside in, first by ";" and then by the inner
 * separators, and send each number through the same integer check. The maps are local until the
 * end, so one malformed item discards what was read before it.
 */
#include "commands/topics/topic_shape_parsers.h"

#include <optional>

#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// A decimal integer with an optional sign (one at most).
std::optional<long long> ParseId(std::string_view text) {
  // Refuses a doubled sign such as "+-5" before ParseInt sees it; the size test keeps text[1] in
  // range.
  if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && (text[1] == '+' || text[1] == '-'))
    return std::nullopt;
  return ParseInt(text);
}

// The option values as the user gave them: "[a b c]".
std::string BracketedValues(const std::vector<std::string>& values) {
  return "[" + Join(values, " ") + "]";
}

}  // namespace

Result<api::ReplicaAssignments> ParseReplicaAssignments(const std::vector<std::string>& values) {
  api::ReplicaAssignments assignments;
  auto refuse = [] { return Fail(T("TOPIC-PARTITION-SET_REPLICAS_PARSE_ERROR")); };
  for (const std::string& value : values) {
    // For example, "0=1:2;1=2:3" gives partition 0 the brokers 1 and 2, and partition 1 the
    // brokers 2 and 3. Broker order is kept as written.
    for (const std::string& assignment : Split(value, ";")) {
      std::vector<std::string> parts = Split(assignment, "=");
      if (parts.size() != 2) return refuse();
      std::optional<long long> partition = ParseId(parts[0]);
      if (!partition) return refuse();
      std::vector<long long> brokers;
      for (const std::string& broker : Split(parts[1], ":")) {
        std::optional<long long> id = ParseId(broker);
        if (!id) return refuse();
        brokers.push_back(*id);
      }
      assignments.insert_or_assign(*partition, std::move(brokers));
    }
  }
  return assignments;
}

Result<api::PartitionOffsets> ParsePartitionOffsets(const std::vector<std::string>& values) {
  api::PartitionOffsets offsets;
  for (const std::string& value : values) {
    for (const std::string& pair : Split(value, ";")) {
      std::vector<std::string> parts = Split(pair, ":");
      // The size test guards both indexings, so a wrong number of parts and a bad number end in
      // the same refusal below. "0:100" gives offset 100 for partition 0, while "0" and "0:1:2"
      // fail.
      std::optional<long long> partition = parts.size() == 2 ? ParseId(parts[0]) : std::nullopt;
      std::optional<long long> offset = parts.size() == 2 ? ParseId(parts[1]) : std::nullopt;
      if (!partition || !offset) {
        return Fail(T("TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED_FORMAT",
                      {{"PartitionOffsets", BracketedValues(values)}}));
      }
      offsets.insert_or_assign(*partition, *offset);
    }
  }
  return offsets;
}

}  // namespace vn::commands
