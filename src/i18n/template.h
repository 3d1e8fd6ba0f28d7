#pragma once

#include <string>
#include <string_view>

#include "i18n/i18n.h"

namespace vn::i18n {

/// Renders a catalog text: each `{{.Name}}` becomes the argument `Name`, or "<no value>" when
/// there is none. Anything else between braces is kept as written.
std::string RenderTemplate(std::string_view text, const TemplateArgs& args);

}  // namespace vn::i18n
