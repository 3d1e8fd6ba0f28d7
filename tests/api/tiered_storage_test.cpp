/*
 * Checks the rules that decide whether topic settings may switch tiered storage on or off. An
 * update is judged by the new settings together with the topic's current configuration, a creation
 * by the new settings alone. The update cases name the rule expected to refuse through the start
 * of its message, so they also fix which rule is applied first.
 */
#include "api/tiered_storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vn::api {
namespace {

constexpr char kEnabled[] = "remote.storage.enable";

TEST(TieredStorageTest, UpdateRulesInOrder) {
  // Which rule refuses ("" for none), by the start of its message.
  const std::string on_compacted = "Cannot enable tiered storage: `remote";
  // Differs from the text above only in the missing backtick, which is enough to tell the two
  // rules apart.
  const std::string compacted = "Cannot enable tiered storage: remote";
  const std::string still_present = "Cannot disable tiered storage";
  const std::vector<ConfigDetail> tiered = {{.name = kEnabled, .value = "true"}};
  const std::vector<ConfigDetail> compact = {{.name = "cleanup.policy", .value = "compact"}};
  struct Case {
    TopicSettings settings;
    std::vector<ConfigDetail> current;
    std::string refusal;
  };
  // In the second case the new settings conflict with themselves and with the current
  // configuration, and the first kind of conflict is reported. Switching storage off while it is
  // on needs remote.log.delete.on.disable set to true, since an empty value does not satisfy the
  // rule. On a topic where it was not on, switching off is accepted as it is.
  const Case cases[] = {
      {{{kEnabled, "true"}, {"cleanup.policy", "compact"}}, {}, compacted},
      {{{kEnabled, "true"}, {"cleanup.policy", "compact"}}, compact, compacted},
      {{{"cleanup.policy", "compact"}}, tiered, compacted},
      {{{kEnabled, "true"}}, compact, on_compacted},
      {{{kEnabled, "true"}}, {}, ""},
      {{{kEnabled, "True"}}, compact, ""},  // comparisons are exact
      {{{kEnabled, "false"}}, tiered, still_present},
      {{{kEnabled, "false"}, {"remote.log.delete.on.disable", ""}}, tiered, still_present},
      {{{kEnabled, "false"}, {"remote.log.delete.on.disable", "true"}}, tiered, ""},
      {{{kEnabled, "false"}, {"remote.log.copy.disable", "true"}}, tiered, still_present},
      {{{kEnabled, "false"}, {"remote.log.copy.disable", "yes"}}, tiered, ""},
      {{{kEnabled, "false"}}, compact, ""},
      // Reset entries have empty values: no rule applies.
      {{{kEnabled, ""}, {"cleanup.policy", ""}}, tiered, ""},
  };
  for (const Case& c : cases) {
    Status status = CheckTieredStorageForUpdate(c.settings, c.current);
    // Reading the first entry relies on every case having at least one setting.
    SCOPED_TRACE(c.settings.begin()->first + "=" + c.settings.begin()->second);
    if (c.refusal.empty()) {
      EXPECT_TRUE(status) << status.error().message;
    } else {
      // Stops the test here when nothing was refused, because the next line reads the error.
      ASSERT_FALSE(status);
      EXPECT_EQ(status.error().message.substr(0, c.refusal.size()), c.refusal);
    }
  }
}

TEST(TieredStorageTest, CreationChecksOnlyTheNewSettings) {
  EXPECT_FALSE(CheckTieredStorageForCreate({{kEnabled, "true"}, {"cleanup.policy", "compact"}}));
  EXPECT_TRUE(CheckTieredStorageForCreate({{kEnabled, "true"}, {"cleanup.policy", "delete"}}));
  // Compaction alone is fine for a new topic: there is no current configuration that could have
  // tiered storage on.
  EXPECT_TRUE(CheckTieredStorageForCreate({{"cleanup.policy", "compact"}}));
}

}  // namespace
}  // namespace vn::api
