#pragma once

#include <initializer_list>
#include <optional>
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

/// The Config of a command on one destination cluster; nothing (after printing why) when it cannot
/// be read or names no destination.
std::optional<config::Config> LoadDestinationConfig(CommandEnv& env);

/// The flags a geo-replicator command needs, checked in the order given.
enum class GeoFlag { kDestination, kName, kTopics };

/// Whether every flag of `required` was given; prints the first one missing as a failure.
bool HasGeoReplicatorFlags(CommandEnv& env, const config::Config& config,
                           std::initializer_list<GeoFlag> required);

/// Prints the failure of `done`, or the success message `message_id` followed by OK.
void ReportGeoChange(CommandEnv& env, const Status& done, std::string_view message_id);

}  // namespace vn::commands
