// Times and the group-reset options: the RFC 3339 check of --value, the stored token expiry and
// the exec plug-in's expiry must agree on what a valid time is; the reset options are checked
// with the input as their value (and, after a "%%" line, as their mode).
#include "auth/token_expiry.h"
#include "commands/groups/group_reset_options.h"
#include "fuzz_support.h"
#include "kube/exec_credential.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::vector<std::string_view> parts = fuzz::SplitParts(fuzz::AsText(data, size), 2);
  std::string value(parts[0]);

  bool valid = commands::IsRfc3339DateTime(value);
  auto instant = kube::ParseRfc3339(value);
  auto expiry = auth::ParseExpiry(value);
  if (valid) {
    fuzz::Check(instant.has_value(), "a valid --value is a valid exec plug-in time");
    fuzz::Check(expiry.has_value(), "a valid --value is a valid stored expiry");
  }
  if (expiry && expiry->has_value()) {
    auto again = auth::ParseExpiry(auth::FormatExpiry(*expiry));
    fuzz::Check(again && *again == std::min(**expiry, auth::kLatestExpiry),
                "a stored expiry reads back as itself (or as the latest one written)");
    fuzz::Check(commands::IsRfc3339DateTime(auth::FormatExpiry(*expiry)),
                "a stored expiry is RFC 3339");
  }

  std::string mode(parts.size() > 1 ? parts[1] : std::string_view("datetime"));
  for (bool dry_run : {false, true}) {
    commands::GroupResetFlags flags{.group = "g",
                                    .topic = value,
                                    .all_topics = value.empty(),
                                    .mode = mode,
                                    .value = value,
                                    .dry_run = dry_run,
                                    .execute = !dry_run};
    if (auto options = commands::CheckGroupResetFlags(flags)) {
      fuzz::Check(
          options->mode == "earliest" || options->mode == "latest" || options->mode == "datetime",
          "a known mode");
      fuzz::Check(options->mode != "datetime" || valid, "datetime needs a valid value");
    }
  }
  return 0;
}
