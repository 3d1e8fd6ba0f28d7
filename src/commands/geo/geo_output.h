#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "commands/common/command_env.h"
#include "commands/geo/geo_rules.h"
#include "config/config.h"

namespace vn::commands {

/// Prints `header_id`, the table of the geo-replicators (name, status, origin bootstrap
/// servers), an empty line, and the table of their topics under each one's shown name.
void PrintGeoReplicatorTables(ui::UI& ui, std::string_view header_id,
                              const std::vector<ShownGeoReplicator>& replicators);

/// The Config of a command on one destination cluster; fails when it cannot be read or names no
/// destination.
Result<config::Config> DestinationConfig(CommandEnv& env);

/// The flags a geo-replicator command needs, checked in the order given.
enum class GeoFlag { kDestination, kName, kTopics };

/// Fails with the first flag of `required` that was not given.
Status CheckGeoReplicatorFlags(const config::Config& config,
                               std::initializer_list<GeoFlag> required);

/// The failure of `done`, or prints the success message `message_id` followed by OK.
Status ReportGeoChange(CommandEnv& env, const Status& done, std::string_view message_id);

}  // namespace vn::commands
