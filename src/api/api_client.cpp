/*
 * Builds the admin API client from the plugin's stored settings. Transport options are made first,
 * then the default headers are put into them, and the finished options move into a REST client
 * that the APIClient holds by shared pointer. Making the options also replaces the current trace
 * printer, so that step has an effect beyond its return value.
 */
#include "api/api_client.h"

#include <iostream>

#include "core/version.h"
#include "log/trace_printer.h"

namespace vn::api {

rest::ClientOptions NewHTTPClient(config::PluginContext& context) {
  trace::SetCurrentPrinter(trace::NewLogger(context.Trace()));
  rest::ClientOptions options;
  auto skip = context.PluginConfig().GetBool("skip-ssl-validation");
  // An unset value counts as false, so certificates are checked unless the setting is explicitly
  // true.
  options.transport.insecure_skip_verify = skip.value_or(false);
  options.transport.timeout_seconds = static_cast<long>(context.HTTPTimeout());
  return options;
}

rest::Header DefaultHeader(config::PluginContext& context) {
  config::PluginConfig& store = context.PluginConfig();
  std::string authorization;
  if (store.GetString("auth-type").value_or("") == "scram-sha-512") {
    auto credential = store.GetString("authentication");
    if (!credential) std::cout << "Error getting authentication from plugin config\n";
    // Without a stored credential the header goes out empty, as for the other auth types.
    if (std::string stored = credential.value_or(""); !stored.empty()) {
      // The stored text follows "Basic " unencoded, so it must already be in the form the scheme
      // expects.
      authorization = "Basic " + stored;
    }
  }
  return rest::Header{{"Authorization", {authorization}}, {"User-Agent", {AgentText()}}};
}

std::unique_ptr<APIClient> NewAPIClientFromConfig(std::string admin_endpoint,
                                                  std::string client_auth_endpoint,
                                                  std::string schema_reg_endpoint,
                                                  config::PluginContext& context) {
  rest::ClientOptions options = NewHTTPClient(context);
  options.default_header = DefaultHeader(context);
  config::Endpoints endpoints{std::move(admin_endpoint), std::move(client_auth_endpoint),
                              std::move(schema_reg_endpoint)};
  return std::make_unique<APIClient>(std::move(endpoints),
                                     std::make_shared<rest::Client>(std::move(options)));
}

}  // namespace vn::api
