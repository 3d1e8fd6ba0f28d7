#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vn {

/// Named template arguments: placeholder name -> text form, e.g. {{"CLI", "kubectl"}}.
using TemplateArgs = std::map<std::string, std::string, std::less<>>;

/// The plug-in translation function: renders message `id` of the chosen locale with `args`.
/// An unknown id renders as the id; a placeholder without an argument as "<no value>".
std::string T(std::string_view id, const TemplateArgs& args = {});

namespace i18n {

/// The host framework's translation function (its "FAILED", "OK", prompt and trace messages).
std::string FrameworkT(std::string_view id, const TemplateArgs& args = {});

}  // namespace i18n
}  // namespace vn
