/*
 * Turns the raw configuration options of the create and update commands into one settings map,
 * checking the form and key of each assignment on the way. The first bad assignment ends the
 * parse, so a caller gets either the complete map or an error.
 */
#include "commands/topics/topic_config_options.h"

#include <algorithm>

#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {

Result<api::TopicSettings> ParseAndValidateConfigs(std::string_view command,
                                                   const std::vector<std::string>& values,
                                                   std::span<const std::string_view> keys,
                                                   bool reset, std::string_view cli_name) {
  api::TopicSettings settings;
  for (const std::string& value : values) {
    for (const std::string& assignment : Split(value, ";")) {
      std::vector<std::string> parts = Split(assignment, "=");
      // Exactly two parts are needed unless resetting: "a=1" passes, while "a" and "a=1=2" are
      // refused. This check also guarantees that parts[1] exists where it is moved from below.
      if (parts.size() != 2 && !reset) {
        return Fail(T("PARSING_CONFIGS_FAILED_FORMAT", {{"ConfigValue", value}}));
      }
      const std::string& key = parts.front();
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        return Fail(T("PARSING_CONFIGS_FAILED_KEY", {{"ConfigValue", value},
                                                     {"ConfigKey", key},
                                                     {"CLI", std::string(cli_name)},
                                                     {"Command", std::string(command)}}));
      }
      // Resetting never reads parts[1], which a bare key does not have.
      settings.insert_or_assign(key, reset ? std::string() : std::move(parts[1]));
    }
  }
  return settings;
}

}  // namespace vn::commands
