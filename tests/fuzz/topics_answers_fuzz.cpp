// Answers of the topic commands: the list decoder (entry by entry), the topic details with their
// partitions and configuration, and the answers of the changes, through the commands themselves.
#include "api/topics_api.h"
#include "command_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view body = fuzz::AnswerBody(data, size);
  api::TopicList streamed;
  if (api::DecodeTopicList(body, streamed)) {
    api::TopicList listed;
    auto visited = api::DecodeTopicList(
        body, [&](api::TopicInfo&& topic) { listed.push_back(std::move(topic)); });
    fuzz::Check(visited && listed == streamed, "both list decoders agree");
  }
  fuzz::RunCommandsOn({{"topics"},
                       {"topics", "--json"},
                       {"topic", "t1"},
                       {"topic-update", "t1", "--config", "retention.ms=1"},
                       {"topic-partitions-set", "t1", "--partitions", "4"},
                       {"topic-delete-records", "t1", "--partition-offset", "0:5", "--force"}},
                      data, size);
  return 0;
}
