#pragma once

#include <vector>

#include "api/models/config_detail.h"
#include "ui/ui.h"

namespace vn::commands {

/// Prints the Name, Value, Sensitive? table of configuration entries (headers only when empty).
void PrintConfigTable(ui::UI& ui, const std::vector<api::ConfigDetail>& configs);

/// Prints a broker's configuration: Name, Value, Sensitive?, or with `verbose` also Source,
/// Default? and Read-only?; a default entry shows "<default>" as its value.
void PrintBrokerConfigTable(ui::UI& ui, const std::vector<api::ConfigDetail>& configs,
                            bool verbose);

}  // namespace vn::commands
