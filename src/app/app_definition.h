#pragma once

#include "app/plugin.h"
#include "cli/app.h"
#include "config/plugin_context.h"

namespace vn::app {

/// The command-line application of the plug-in: every visible command of the table, each with
/// the common action (read the configuration, check init, build the clients, dispatch).
cli::App GetPluginAppDefinition(config::PluginContext& context, VarnisPlugin& plugin);

}  // namespace vn::app
