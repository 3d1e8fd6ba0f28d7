/*
 * Pins down when output is coloured and what the style functions then emit. The first test passes
 * variables, a preference and a terminal flag straight to ColorsEnabled, so it leaves the
 * process-wide switch alone. The second sets that switch through ScopedColors, because the style
 * functions take no flag of their own. Both walk a table and trace the row, so a failure names its
 * case.
 */
#include "ui/colors.h"

#include <gtest/gtest.h>

#include "ui/test_colors.h"

namespace vn::ui {
namespace {

TEST(ColorsEnabledTest, EnvironmentThenPreferenceThenTerminal) {
  struct Case {
    // Rows read as variables, preference, terminal, expected answer. An empty or unrecognised
    // variable is passed over, not taken as a no: "yes" with an empty preference gives whatever
    // the terminal flag says.
    std::map<std::string, std::string> env;
    std::string_view preference;
    bool terminal;
    bool enabled;
  };
  for (const Case& c : {
           // The loop deduces its element type from this spelled-out Case; the bare braces after
           // it convert to that type.
           Case{{}, "", false, false},  // redirected to a file: no colours
           {{}, "", true, true},
           {{{"NIMBRA_COLOR", "true"}}, "", false, true},
           {{{"QUELM_COLOR", "true"}}, "", false, true},
           {{{"NIMBRA_COLOR", ""}, {"QUELM_COLOR", "true"}}, "", false, true},
           {{{"NIMBRA_COLOR", "true"}, {"QUELM_COLOR", "false"}}, "", false, true},
           {{{"NIMBRA_COLOR", "false"}}, "true", true, false},
           {{{"QUELM_COLOR", "false"}}, "", true, false},
           {{}, "false", true, false},
           {{{"NIMBRA_COLOR", "true"}}, "false", false, true},
           {{{"NIMBRA_COLOR", "yes"}}, "false", true, false},
           {{}, "true", false, true},
           {{{"NIMBRA_COLOR", "yes"}}, "", false, false},
           {{{"NIMBRA_COLOR", "yes"}}, "", true, true},
           // NO_COLOR: off on a terminal and against the host setting, unless our own
           // variables ask for colour; an empty NO_COLOR counts as unset.
           {{{"NO_COLOR", "1"}}, "", true, false},
           {{{"NO_COLOR", "1"}}, "true", true, false},
           {{{"NO_COLOR", ""}}, "", true, true},
           {{{"NO_COLOR", "1"}, {"NIMBRA_COLOR", "true"}}, "", false, true},
           {{{"NO_COLOR", "1"}, {"QUELM_COLOR", "true"}}, "", false, true},
           {{{"NO_COLOR", "1"}, {"NIMBRA_COLOR", "yes"}}, "", true, false},
           {{{"NO_COLOR", "1"}, {"NIMBRA_COLOR", "false"}, {"QUELM_COLOR", "true"}}, "", true,
            false},
       }) {
    MapEnvironment env(c.env);
    SCOPED_TRACE(testing::Message()
                 << "preference=" << c.preference << " terminal=" << c.terminal
                 << " env=" << env.Get("NIMBRA_COLOR") << "/" << env.Get("QUELM_COLOR")
                 << " NO_COLOR=" << env.Get("NO_COLOR"));
    EXPECT_EQ(ColorsEnabled(c.preference, env, c.terminal), c.enabled);
  }
}

TEST(ColorStylesTest, WrapTextInSgrCodesOnlyWhenOn) {
  struct Case {
    std::string (*style)(std::string_view);
    std::string_view coloured;
  };
  const Case cases[] = {
      {HeaderColor, "\x1b[1mx\x1b[0m"},     {FailureColor, "\x1b[31;1mx\x1b[0m"},
      {SuccessColor, "\x1b[32;1mx\x1b[0m"}, {AdvisoryColor, "\x1b[33;1mx\x1b[0m"},
      {WarningColor, "\x1b[35;1mx\x1b[0m"}, {EntityNameColor, "\x1b[36;1mx\x1b[0m"},
      {PromptColor, "\x1b[36;1mx\x1b[0m"},  {TableContentHeaderColor, "\x1b[36;1mx\x1b[0m"},
  };
  for (const Case& c : cases) {
    // Drops the leading escape byte, so the trace shows the opening code as text, such as
    // "[31;1m".
    SCOPED_TRACE(c.coloured.substr(1));
    {
      ScopedColors on(true);
      EXPECT_EQ(c.style("x"), c.coloured);
    }
    // The block above has ended, so `off` records the value from before the row and restores it.
    ScopedColors off(false);
    EXPECT_EQ(c.style("x"), "x");
  }
}

}  // namespace
}  // namespace vn::ui
