/*
 * Checks which stream each UI message goes to, how its text is formatted and what quiet mode and
 * colours change. Each test builds a Terminal, a UI wired to string streams, calls the UI and then
 * compares the collected output and error texts. The colour switch is shared by the whole process,
 * so a ScopedColors sets it before the UI writes and restores it afterwards.
 */
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/env.h"
#include "ui/test_colors.h"

namespace vn::ui {
namespace {

// The streams must stay declared before ui: members are constructed in declaration order, and ui
// is built from them.
struct Terminal {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  UI ui{in, out, err};

  explicit Terminal(std::string input = "") : in(std::move(input)) {}
};

TEST(UiOutputTest, FailedWritesMarkerMessageAndEmptyLineOnErrorStream) {
  ScopedColors off(false);
  Terminal t;
  t.ui.Failed("x");
  t.ui.Failed("no topic %s (%d)", {"t1", 404});
  EXPECT_EQ(t.err.str(), "FAILED\nx\n\nFAILED\nno topic t1 (404)\n\n");
  EXPECT_EQ(t.out.str(), "");
}

TEST(UiOutputTest, FailedInFailureColour) {
  ScopedColors on(true);
  Terminal t;
  t.ui.Failed("x");
  EXPECT_EQ(t.err.str(), "\x1b[31;1mFAILED\x1b[0m\nx\n\n");
}

TEST(UiOutputTest, PrintFormatsOnlyWithValuesWarnAlways) {
  ScopedColors off(false);
  Terminal t;
  t.ui.Print("100%");
  t.ui.Print("50%% done");
  t.ui.Say("%d topics", {3});
  t.ui.Warn("50%% done");
  t.ui.Warn("100%");
  // Without values Print leaves "%%" as it is, whereas Warn formats even then and turns it into
  // "%". For a lone "%" at the end Warn must agree with Sprintf, whose result differs from the
  // plain text, as the last check shows.
  EXPECT_EQ(t.out.str(), "100%\n50%% done\n3 topics\n");
  EXPECT_EQ(t.err.str(), "50% done\n" + Sprintf("100%", {}) + "\n");
  EXPECT_NE(t.err.str(), "50% done\n100%\n");
}

TEST(UiOutputTest, StreamsAndQuiet) {
  ScopedColors off(false);
  Terminal t;
  t.ui.Info("info %s", {"a"});
  t.ui.Verbose("verbose");
  t.ui.Warn("warn");
  t.ui.Ok();
  t.ui.SetQuiet(true);
  EXPECT_TRUE(t.ui.Quiet());
  t.ui.Info("hidden");
  t.ui.Verbose("hidden");
  t.ui.Warn("hidden");
  t.ui.Ok();
  t.ui.Failed("still shown");
  t.ui.Print("printed");
  EXPECT_EQ(t.out.str(), "verbose\nOK\nprinted\n");
  // Quiet mode drops Info, Verbose, Warn and Ok but keeps Print and Failed. Failed then writes its
  // bare message, without the marker line before it and the empty line after it.
  EXPECT_EQ(t.err.str(), "info a\nwarn\nstill shown\n");
  EXPECT_EQ(&t.ui.Writer(), &t.out);
}

TEST(UiOutputTest, ColourSequencesOnlyWhenForced) {
  for (const auto& [env, expected] :
       std::vector<std::pair<std::map<std::string, std::string>, std::string>>{
           {{}, "OK\n"},
           {{{"NIMBRA_COLOR", "true"}}, "\x1b[32;1mOK\x1b[0m\n"},
       }) {
    // The output is declared not to be a terminal, so colours come on only through the environment
    // variable. The guard lives inside the loop, so each case restores the switch before the next
    // one starts.
    ScopedColors colors(ColorsEnabled("", MapEnvironment(env), /*stdout_is_terminal=*/false));
    Terminal t;
    t.ui.Ok();
    t.ui.Warn("w");
    EXPECT_EQ(t.out.str(), expected);
    EXPECT_EQ(t.err.str(), ColorsOn() ? "\x1b[35;1mw\x1b[0m\n" : "w\n");
  }
}

TEST(UiOutputTest, TableWritesToOutput) {
  ScopedColors off(false);
  Terminal t;
  auto table = t.ui.Table({"Name", "Value"});
  table.Add({"a", "1"});
  table.Print();
  EXPECT_EQ(t.out.str(), "Name   Value   \na      1   \n");
}

}  // namespace
}  // namespace vn::ui
