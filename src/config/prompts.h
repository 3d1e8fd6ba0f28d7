#pragma once

#include "config/config.h"
#include "ui/ui.h"

namespace vn::config {

/// Asks for the username and the password (hidden) that `config` lacks; used by init.
Config GetUsernamePasswordIfNotProvided(ui::UI& ui, Config config);
/// Asks for the admin API address that `config` lacks and, when the user says there is one, for
/// the schema registry address; used by init.
Config GetEndpointValuesIfNotProvided(ui::UI& ui, Config config);

}  // namespace vn::config
