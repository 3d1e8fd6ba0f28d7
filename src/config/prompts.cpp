/*
 * Fills the empty fields of a Config by asking the user and returns the updated copy; fields that
 * already have a value are not asked for. A failed prompt is shown and the next question still
 * follows, so the returned config can have fields that are still empty.
 */
#include "config/prompts.h"

#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::config {

namespace {

ui::PromptOptions Required() { return {.Required = true}; }

// Asks `message` into `answer`; a failure is shown and the answer is left as the prompt left it.
bool AskInto(ui::UI& ui, std::string_view message, ui::PromptOptions options, std::string& answer) {
  if (auto resolved = ui.Prompt(message, std::move(options)).Resolve(&answer); !resolved) {
    ui.Failed(resolved.error().message);
    return false;
  }
  return true;
}

}  // namespace

Config GetUsernamePasswordIfNotProvided(ui::UI& ui, Config config) {
  if (config.Username.empty()) {
    ui.Verbose("");
    // The prompt may leave something in the answer when it fails, so the username is reset to
    // empty.
    if (!AskInto(ui, "Username", Required(), config.Username)) config.Username.clear();
  }
  if (config.Password.empty()) {
    ui.Verbose("");
    ui::PromptOptions hidden = Required();
    hidden.HideInput = true;
    AskInto(ui, "Password", std::move(hidden), config.Password);
    ui.Ok();
  }
  return config;
}

Config GetEndpointValuesIfNotProvided(ui::UI& ui, Config config) {
  if (config.Endpoints.AdminAPIEndpoint.empty()) {
    ui.Verbose("");
    AskInto(ui, "Admin API Endpoint", Required(), config.Endpoints.AdminAPIEndpoint);
    ui.Ok();
  }
  if (config.Endpoints.SchemaRegEndpoint.empty()) {
    ui.Verbose("");
    ui::PromptOptions yes_no = Required();
    yes_no.ValidateFunc = [](std::string_view answer) -> Status {
      std::string lower = ToLower(answer);
      if (lower == "y" || lower == "n") return {};
      return Fail(T("YES_NO_PROMPT_RESPONSE_ERROR"));
    };
    std::string answer;
    // The answer is lowered again because the validator lowered only its own copy: "Y" leads to
    // the address question, while "n" or a failed prompt skips it.
    if (AskInto(ui, "Is there a Schema Registry Endpoint (y/n)?", std::move(yes_no), answer) &&
        ToLower(answer) == "y") {
      AskInto(ui, "Schema Registry URL", Required(), config.Endpoints.SchemaRegEndpoint);
    }
    ui.Ok();
  }
  return config;
}

}  // namespace vn::config
