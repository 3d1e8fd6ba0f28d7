/*
 * Runs the credential and endpoint prompts against a scripted terminal. The whole input is given
 * up front as one string, and the resulting output and error text is compared exactly, including
 * blank lines and repeated questions. The cases cover values already given, values typed in, a
 * wrong answer and input that ends early.
 */
#include "config/prompts.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ui/colors.h"

namespace vn::config {
namespace {

// The ui member is built from the three streams and must stay declared after them, because members
// are initialised in declaration order. Colours are switched off so that transcripts are plain
// text.
struct Terminal {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  ui::UI ui{in, out, err};

  explicit Terminal(std::string input) : in(std::move(input)) { ui::SetColorsOn(false); }
};

TEST(PromptsTest, AsksForMissingCredentials) {
  Terminal t("kafka\nsecret\n");
  Config config = GetUsernamePasswordIfNotProvided(t.ui, Config{});
  EXPECT_EQ(config.Username, "kafka");
  EXPECT_EQ(config.Password, "secret");
  // The user name appears in the transcript after its prompt, but the password does not: only the
  // line end follows "Password> ".
  EXPECT_EQ(t.out.str(), "\nUsername> kafka\n\nPassword> \nOK\n");
  EXPECT_EQ(t.err.str(), "");
}

TEST(PromptsTest, KeepsGivenCredentials) {
  Terminal t("");
  Config given;
  given.Username = "u";
  given.Password = "p";
  Config config = GetUsernamePasswordIfNotProvided(t.ui, given);
  EXPECT_EQ(config.Username, "u");
  EXPECT_EQ(config.Password, "p");
  EXPECT_EQ(t.out.str(), "");

  // The empty middle endpoint stays empty without a question being asked.
  given.Endpoints = {"https://api", "", "https://reg"};
  config = GetEndpointValuesIfNotProvided(t.ui, given);
  EXPECT_EQ(config.Endpoints.AdminAPIEndpoint, "https://api");
  EXPECT_EQ(config.Endpoints.SchemaRegEndpoint, "https://reg");
  EXPECT_EQ(t.out.str(), "");
}

TEST(PromptsTest, InputEndingIsReportedAndLeavesTheFieldsEmpty) {
  Terminal t("");
  Config config = GetUsernamePasswordIfNotProvided(t.ui, Config{});
  EXPECT_EQ(config.Username, "");
  EXPECT_EQ(config.Password, "");
  // An empty read repeats the question once before the end of input is reported. The failure goes
  // to the error stream, and the password is still asked for afterwards.
  EXPECT_EQ(t.out.str(),
            "\nUsername> \nPlease enter value.\nUsername> "
            "\nPassword> \nPlease enter value.\nPassword> OK\n");
  EXPECT_EQ(t.err.str(),
            "FAILED\nCould not read from input: EOF\n\n"
            "FAILED\nCould not read from input: EOF\n\n");
}

TEST(PromptsTest, AsksForEndpointsAndChecksTheYesNoAnswer) {
  struct Case {
    std::string input;
    std::string schema_registry;
    std::string transcript;
  };
  // "maybe" brings the question back, and a capital "Y" counts as yes. After "n" no URL is asked
  // for and the field stays empty.
  const Case cases[] = {
      {"https://api\nmaybe\nY\nhttps://reg\n", "https://reg",
       "\nAdmin API Endpoint> https://api\nOK\n"
       "\nIs there a Schema Registry Endpoint (y/n)?> maybe\n"
       "Invalid response. Response may only be 'y' or 'n'\n"
       "Is there a Schema Registry Endpoint (y/n)?> Y\n"
       "Schema Registry URL> https://reg\nOK\n"},
      {"https://api\nn\n", "",
       "\nAdmin API Endpoint> https://api\nOK\n"
       "\nIs there a Schema Registry Endpoint (y/n)?> n\nOK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Terminal t(c.input);
    Config config = GetEndpointValuesIfNotProvided(t.ui, Config{});
    EXPECT_EQ(config.Endpoints.AdminAPIEndpoint, "https://api");
    EXPECT_EQ(config.Endpoints.SchemaRegEndpoint, c.schema_registry);
    EXPECT_EQ(t.out.str(), c.transcript);
    EXPECT_EQ(t.err.str(), "");
  }
}

}  // namespace
}  // namespace vn::config
