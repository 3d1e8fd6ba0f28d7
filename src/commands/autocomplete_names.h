#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "commands/value_kinds.h"

namespace vn::commands {

/// What a command line being completed says besides the word: the values of its flags (by long
/// name) and its first argument.
struct CompletionLine {
  std::map<std::string, std::string, std::less<>> flags;
  std::string first_argument;
};

/// The names of the service `kind` asks for (a kind IsServiceName accepts) that begin with
/// `prefix`, each once, in the order the service lists them. A listing is read page by page, one
/// request a page, until its last page or a page that brings nothing new; it only reads. A
/// failure ends the list where it is and is not reported: completion offers what it has.
std::vector<std::string> ServiceNames(const api::APIClient& api, ValueKind kind,
                                      std::string_view prefix, const CompletionLine& line);

}  // namespace vn::commands
