#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/tiered_storage.h"
#include "core/result.h"

namespace vn::commands {

/// Reads the `--config` values of `command` ("topic-create" or "topic-update"): each value holds
/// ";"-separated KEY=VALUE assignments whose keys must be among `keys` (case-sensitive); a later
/// assignment of a key replaces an earlier one. With `reset`, a bare KEY is accepted and every
/// key maps to an empty value (any "=VALUE" is ignored). Fails with PARSING_CONFIGS_FAILED_KEY
/// or PARSING_CONFIGS_FAILED_FORMAT (naming `cli_name` and `command`), without the outer
/// PARSING_CONFIGS_FAILED.
Result<api::TopicSettings> ParseAndValidateConfigs(std::string_view command,
                                                   const std::vector<std::string>& values,
                                                   std::span<const std::string_view> keys,
                                                   bool reset, std::string_view cli_name);

}  // namespace vn::commands
