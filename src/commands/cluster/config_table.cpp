/*
 * Prints configuration entries as tables for the cluster and broker commands. The plain table
 * shows each value as it is; the broker table puts a marker in place of default values and can add
 * columns that tell where a value comes from.
 */
#include "commands/cluster/config_table.h"

#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// Fixed words, not translated, unlike the headers.
const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

void PrintConfigTable(ui::UI& ui, const std::vector<api::ConfigDetail>& configs) {
  ui::Table table = ui.Table({T("CLUSTER-CONFIG_NAME_HEADER"), T("CLUSTER-CONFIG_VALUE_HEADER"),
                              T("CLUSTER-CONFIG_IS_SENSITIVE_HEADER")});
  for (const api::ConfigDetail& config : configs) {
    table.Add({config.name, config.value, BoolText(config.is_sensitive)});
  }
  table.Print();
}

void PrintBrokerConfigTable(ui::UI& ui, const std::vector<api::ConfigDetail>& configs,
                            bool verbose) {
  // Translated once, ahead of the rows; it must outlive `value`, which returns a reference to it.
  std::string default_value = T("CLUSTER-CONFIG_DEFAULT_VALUE");
  // The explicit return type avoids copying a string per row: the result refers either to
  // default_value or to the entry itself.
  auto value = [&](const api::ConfigDetail& config) -> const std::string& {
    return config.is_default ? default_value : config.value;
  };
  if (!verbose) {
    ui::Table table = ui.Table({T("CLUSTER-CONFIG_NAME_HEADER"), T("CLUSTER-CONFIG_VALUE_HEADER"),
                                T("CLUSTER-CONFIG_IS_SENSITIVE_HEADER")});
    for (const api::ConfigDetail& config : configs) {
      table.Add({config.name, value(config), BoolText(config.is_sensitive)});
    }
    table.Print();
    return;
  }
  // Cells are matched to headers by position, so a new column has to be added at the same place in
  // both lists.
  ui::Table table =
      ui.Table({T("CLUSTER-CONFIG_NAME_HEADER"), T("CLUSTER-CONFIG_VALUE_HEADER"),
                T("CLUSTER-CONFIG_SOURCE_HEADER"), T("CLUSTER-CONFIG_IS_DEFAULT_HEADER"),
                T("CLUSTER-CONFIG_IS_SENSITIVE_HEADER"), T("CLUSTER-CONFIG_IS_READ_ONLY_HEADER")});
  for (const api::ConfigDetail& config : configs) {
    table.Add({config.name, value(config), config.source, BoolText(config.is_default),
               BoolText(config.is_sensitive), BoolText(config.is_read_only)});
  }
  table.Print();
}

}  // namespace vn::commands
