#include "commands/autocomplete_names.h"

#include <set>

#include "api/cluster_api.h"
#include "api/geo_clusters_api.h"
#include "api/groups_api.h"
#include "api/kafka_users_api.h"
#include "api/schema_registry/artifact_listing.h"
#include "api/schema_registry/registry_records.h"
#include "api/schema_registry/schema_registry.h"
#include "api/topics_api.h"

namespace vn::commands {

namespace {

// Far beyond any real listing: a server that always announces one more page is not followed
// for ever.
constexpr long long kMaxPages = 1000;

// The names offered: those that begin with the prefix, once each.
class Names {
 public:
  explicit Names(std::string_view prefix) : prefix_(prefix) {}
  // Adds `name`; false when it was listed before (whether or not it is offered).
  bool Add(const std::string& name) {
    if (!seen_.insert(name).second) return false;
    if (name.starts_with(prefix_)) names_.push_back(name);
    return true;
  }
  std::vector<std::string> Take() { return std::move(names_); }

 private:
  std::string_view prefix_;
  std::set<std::string, std::less<>> seen_;
  std::vector<std::string> names_;
};

// The server's own filter for names that begin with `prefix`, when the prefix holds nothing the
// filter reads as a pattern (a wildcard, a regular expression between slashes); else none.
std::string PrefixFilter(std::string_view prefix) {
  if (prefix.empty() || prefix.find_first_of("*?/[") != std::string_view::npos) return "";
  return std::string(prefix) + "*";
}

// Pages 1, 2, ... of a paged listing; `read` returns the page's names and the page count, or
// nothing on failure.
template <typename ReadPage>
void ReadPages(Names& names, ReadPage read) {
  long long pages = 1;
  for (long long page = 1; page <= pages && page <= kMaxPages; ++page) {
    auto answer = read(page);
    if (!answer) return;
    bool anything_new = false;
    for (const std::string& name : answer->first) anything_new = names.Add(name) || anything_new;
    if (!anything_new) return;
    pages = answer->second;
  }
}

using Page = std::optional<std::pair<std::vector<std::string>, long long>>;

std::string LineValue(const CompletionLine& line, std::string_view flag) {
  auto it = line.flags.find(flag);
  return it == line.flags.end() ? "" : it->second;
}

}  // namespace

std::vector<std::string> ServiceNames(const api::APIClient& api, ValueKind kind,
                                      std::string_view prefix, const CompletionLine& line) {
  Names names(prefix);
  switch (kind) {
    case ValueKind::kTopic:
    case ValueKind::kTopicList:
      ReadPages(names, [&](long long page) -> Page {
        auto topics = api::Topics(api, false, PrefixFilter(prefix), page);
        if (!topics) return std::nullopt;
        std::vector<std::string> page_names;
        for (const api::TopicInfo& topic : topics->value) page_names.push_back(topic.name);
        return std::pair{std::move(page_names), topics->pages};
      });
      break;
    case ValueKind::kGroup:
      ReadPages(names, [&](long long page) -> Page {
        auto groups = api::Groups(api, false, PrefixFilter(prefix), page);
        if (!groups) return std::nullopt;
        return std::pair{std::move(groups->value), groups->pages};
      });
      break;
    case ValueKind::kKafkaUser:
      if (auto users = api::ListKafkaUsers(api)) {
        for (const api::KafkauserListItem& user : users->value) names.Add(user.name);
      }
      break;
    case ValueKind::kSchema:
      (void)api::schemas::ListAllArtifacts(api, false, [&](auto&& artifacts) {
        for (const api::schemas::ArtifactVersion& artifact : artifacts) names.Add(artifact.ID);
      });
      break;
    case ValueKind::kSchemaVersion: {
      std::string schema = LineValue(line, "name");
      if (schema.empty()) schema = line.first_argument;
      if (schema.empty()) break;
      Result<api::RawAnswer> answer = api::schemas::List(api, schema, "");
      if (!answer) break;
      if (auto versions = api::schemas::DecodeVersionsList(answer->body)) {
        for (const api::schemas::ArtifactVersion& version : versions->Versions) {
          names.Add(version.Version);
        }
      }
      break;
    }
    case ValueKind::kDestination:
      if (auto clusters = api::GeoClusters(api, false)) {
        for (const std::string& id : clusters->value) names.Add(id);
      }
      break;
    case ValueKind::kReplicator: {
      std::string destination = LineValue(line, "destination");
      if (destination.empty()) break;
      if (auto cluster = api::GetGeoCluster(api, destination, false)) {
        for (const api::GeoReplicatorDetail& replicator : cluster->value.georeplicators) {
          names.Add(replicator.name);
        }
      }
      break;
    }
    case ValueKind::kBroker:
      if (auto cluster = api::GetCluster(api, false)) {
        for (const api::Broker& broker : cluster->value.brokers) {
          names.Add(std::to_string(broker.id));
        }
      }
      break;
    default:
      break;
  }
  return names.Take();
}

}  // namespace vn::commands
