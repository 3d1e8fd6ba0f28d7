#include "commands/help_template.h"

#include <string>

#include "i18n/i18n.h"
#include "ui/colors.h"

namespace vn::commands {

cli::CommandHelpFormatter CommandHelpTemplate() {
  // The headings are translated when a help is shown, not when the application is set up.
  return [](const cli::CommandHelp& help) {
    const std::string name_heading = ui::HeaderColor(T("NAME:"));
    const std::string usage_heading = ui::HeaderColor(T("USAGE:"));
    const std::string options_heading = ui::HeaderColor(T("OPTIONS:"));
    std::string text = name_heading + "\n  " + help.name;
    for (const std::string& alias : help.aliases) text += ", " + alias;
    text += " - " + help.description + "\n\n";
    text += usage_heading + "\n  " + help.usage + "\n  ";
    if (!help.visible_flags.empty()) {
      text += "\n" + options_heading + "\n";
      for (const std::string& line : help.visible_flags) text += "  " + line + "\n";
    }
    text += "\n";
    return text;
  };
}

}  // namespace vn::commands
