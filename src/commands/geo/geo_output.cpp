#include "commands/geo/geo_output.h"

#include "i18n/i18n.h"

namespace vn::commands {

void PrintGeoReplicatorTables(ui::UI& ui, std::string_view header_id,
                              const std::vector<ShownGeoReplicator>& replicators) {
  ui.Print(T(header_id));
  ui::Table table = ui.Table({T("GEOCLUSTER_HDR_REPL_NAME"), T("GEOCLUSTER_HDR_REPL_STATUS"),
                              T("GEOCLUSTER_HDR_REPL_ORIG_BOOTSTRAP")});
  // Each entry's detail must point to a live record, since it is dereferenced here and again for
  // the topics.
  for (const ShownGeoReplicator& shown : replicators) {
    table.Add({shown.name, shown.detail->status, shown.detail->origin_bootstrap_servers});
  }
  table.Print();

  ui.Print("");
  ui.Print(T("GEOCLUSTER_REPL_TOPICS_HEADER"));
  ui::Table topics = ui.Table({T("GEOCLUSTER_HDR_REPL_NAME"), T("GEOCLUSTER_HDR_REPL_ORIG_TOPIC"),
                               T("GEOCLUSTER_HDR_REPL_DEST_TOPIC")});
  // One row per topic: a geo-replicator with three topics has its name on three rows, one without
  // topics has none here.
  for (const ShownGeoReplicator& shown : replicators) {
    for (const api::GeoReplicatorTopicDetail& topic : shown.detail->topics) {
      topics.Add({shown.name, topic.origin_topic_name, topic.destination_topic_name});
    }
  }
  topics.Print();
}

Result<config::Config> DestinationConfig(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (config && config->Destination.empty()) return Fail(T("GEOCLUSTER_ARG_ID_REQUIRED"));
  return config;
}

Status CheckGeoReplicatorFlags(const config::Config& config,
                               std::initializer_list<GeoFlag> required) {
  for (GeoFlag flag : required) {
    std::string_view missing;
    switch (flag) {
      case GeoFlag::kDestination:
        if (config.Destination.empty()) missing = "GEOREPLICATOR_ARG_DESTINATION_REQUIRED";
        break;
      case GeoFlag::kName:
        if (config.Name.empty()) missing = "GEOREPLICATOR_ARG_NAME_REQUIRED";
        break;
      case GeoFlag::kTopics:
        if (config.Topics.empty()) missing = "GEOREPLICATOR_ARG_TOPICS_REQUIRED";
        break;
    }
    if (!missing.empty()) return Fail(T(missing));
  }
  return {};
}

Status ReportGeoChange(CommandEnv& env, const Status& done, std::string_view message_id) {
  if (!done) return ApiFailure(done.error());
  env.ui.Print(T(message_id));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
