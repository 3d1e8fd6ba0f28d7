#pragma once

#include "cli/help.h"

namespace vn::commands {

/// The plug-in's command help layout: the headings NAME, USAGE: and OPTIONS: from the catalog
/// in the header colour, the name and description, the usage and the visible flags. The
/// headings are translated and coloured once, when the layout is built.
cli::CommandHelpFormatter CommandHelpTemplate();

}  // namespace vn::commands
