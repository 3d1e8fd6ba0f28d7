#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/plugin_context.h"
#include "rest/client.h"

namespace vn::api {

/// The admin API client of one invocation: the stored endpoints and the REST client that carries
/// the default headers (credentials, User-Agent) and the transport settings.
class APIClient {
 public:
  APIClient(config::Endpoints endpoints, std::shared_ptr<rest::Client> client)
      : endpoints_(std::move(endpoints)), client_(std::move(client)) {}

  /// The admin API base address.
  const std::string& GetEndpoint() const { return endpoints_.AdminAPIEndpoint; }
  const std::string& GetSchemaRegEndpoint() const { return endpoints_.SchemaRegEndpoint; }
  rest::Client& GetClient() const { return *client_; }
  const config::Endpoints& endpoints() const { return endpoints_; }

  /// The admin API base address followed by `path` (which starts with "/").
  std::string Url(std::string_view path) const { return endpoints_.AdminAPIEndpoint + std::string(path); }

 private:
  config::Endpoints endpoints_;
  std::shared_ptr<rest::Client> client_;
};

/// Transport settings from the host context: proxy from the environment, TLS verification unless
/// the stored skip-ssl-validation is true, the host's HTTP time-out. Also installs the trace printer
/// of the host's trace setting.
rest::ClientOptions NewHTTPClient(config::PluginContext& context);
/// The headers of every admin API request: Authorization (Basic with the stored SCRAM credential,
/// else empty) and User-Agent.
rest::Header DefaultHeader(config::PluginContext& context);

/// The admin API client for the stored endpoints, with the host context's settings.
std::unique_ptr<APIClient> NewAPIClientFromConfig(std::string admin_endpoint,
                                                  std::string client_auth_endpoint,
                                                  std::string schema_reg_endpoint,
                                                  config::PluginContext& context);

}  // namespace vn::api
