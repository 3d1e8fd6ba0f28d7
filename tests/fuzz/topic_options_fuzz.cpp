// The option parsers of the topic changes: each line of the input is one value of
// --partition-offset, --replica-assignment and --config (for topic-create, and for topic-update
// with and without --default), and parsed settings go through the tiered-storage rules.
#include "api/tiered_storage.h"
#include "commands/topic_config_keys.h"
#include "commands/topics/topic_config_options.h"
#include "commands/topics/topic_shape_parsers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view text = fuzz::AsText(data, size);
  std::vector<std::string> values;
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    values.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }

  if (auto offsets = commands::ParsePartitionOffsets(values)) {
    fuzz::Check(!offsets->empty(), "parsed offsets name a partition");
  }
  if (auto assignments = commands::ParseReplicaAssignments(values)) {
    for (const auto& [partition, brokers] : *assignments) {
      fuzz::Check(!brokers.empty(), "an assignment names at least one broker");
    }
  }
  for (bool reset : {false, true}) {
    auto settings = commands::ParseAndValidateConfigs(
        "topic-update", values, commands::TopicUpdateConfigKeys(), reset, "kubectl");
    if (settings) {
      std::vector<api::ConfigDetail> current;
      for (const auto& [key, value] : *settings) current.push_back({.name = key, .value = value});
      (void)api::CheckTieredStorageForUpdate(*settings, current);
      (void)api::CheckTieredStorageForUpdate(*settings, {});
    }
  }
  if (auto settings = commands::ParseAndValidateConfigs(
          "topic-create", values, commands::TopicCreateConfigKeys(), false, "kubectl")) {
    (void)api::CheckTieredStorageForCreate(*settings);
  }
  return 0;
}
