#pragma once

#include "config/config.h"
#include "config/flag_values.h"

namespace vn::config {

/// Lays the flags given on the command line over `config`, each in its field's kind. Flags not
/// given leave their fields as they are; --cluster-name wins over --helm-release, and --name,
/// --topic, --group, --txnid and --auth-type each fill two fields.
void LoadFromContext(Config& config, const FlagValues& flags);

}  // namespace vn::config
