// Decoding a topic list answer: straight into the records (what `topics` does) against a JSON
// tree converted afterwards (the general decoding path).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "api/models/topic.h"
#include "api/topics_api.h"

namespace {

// Builds a JSON array of `count` topics whose fields depend on the index alone, so both benchmarks
// decode identical text. Index 25 gets partition_count 1 + 25 % 24 = 2 and state kStates[1],
// "Ready"; a count of 0 gives "[]".
std::string TopicListJson(int count) {
  static const char* kStates[] = {"Ready", "Ready", "Ready", "Updating", "NotReady", "Deleting"};
  std::string json = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) json += ',';
    json += R"({"name":"orders.events.region-)" + std::to_string(i) + R"(","partition_count":)" +
            std::to_string(1 + i % 24) + R"(,"replication_factor":3,"status":{"state":")" +
            kStates[i % 6] + R"(","message":"Reconciled by the operator"}})";
  }
  return json + "]";
}

// The text is built before the timed loop, so its cost stays out of the result, while each
// iteration starts with a new list and pays for its allocations.
void BM_DecodeIntoRecords(benchmark::State& state) {
  std::string json = TopicListJson(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vn::api::TopicList topics;
    if (!vn::api::DecodeTopicList(json, topics)) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(topics.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

void BM_DecodeThroughTree(benchmark::State& state) {
  std::string json = TopicListJson(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Parsing and conversion share one statement, so the temporary tree's construction and
    // destruction are both timed.
    vn::api::TopicList topics = nlohmann::json::parse(json).get<vn::api::TopicList>();
    benchmark::DoNotOptimize(topics.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

BENCHMARK(BM_DecodeIntoRecords)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeThroughTree)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
