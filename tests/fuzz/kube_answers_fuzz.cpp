// Answers of the Kubernetes API that init and the connector commands read: the namespace list,
// the instance lists of each namespace, the KafkaUser of each, an instance's status with its
// endpoints and listeners, a custom resource definition's versions, and the Status of a refusal.
// The answers come in the order asked (see answer_support.h); past the last, no answer.
#include <sstream>

#include "answer_support.h"
#include "commands/init/discovery.h"
#include "commands/init/instance_status.h"
#include "fuzz_support.h"
#include "kube/client.h"
#include "kube/operator_group.h"
#include "kube/operator_resources.h"
#include "rest/url_parts.h"
#include "ui/ui.h"

namespace {

// Hands every request to the one scripted server of the input, whichever transport the client
// makes.
class Borrowed : public vn::rest::Transport {
 public:
  explicit Borrowed(vn::rest::Transport& server) : server_(server) {}
  vn::Result<vn::rest::Response> RoundTrip(const vn::rest::HttpRequest& request) override {
    return server_.RoundTrip(request);
  }

 private:
  vn::rest::Transport& server_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  using namespace vn::commands::init;
  fuzz::ScriptedTransport server(fuzz::ScriptedAnswers(fuzz::AsText(data, size), 10), false);
  kube::ClientConfig config;
  config.server = "https://kube.example:6443";
  config.bearer_token = "token";
  kube::KubeClientOptions options;
  options.trace = false;
  options.make_transport = [&server](rest::TransportOptions) {
    return std::make_unique<Borrowed>(server);
  };
  kube::Client client(config, options);

  auto namespaces = client.ListNamespaces();
  if (!namespaces) {
    fuzz::Check(!namespaces.error().message.empty(), "a failure says why");
    return 0;
  }
  auto instances = ListInstances(client, *namespaces);
  if (!instances) return 0;
  std::istringstream in;
  std::ostringstream out;
  ui::UI ui(in, out, out);
  for (const InstanceChoice& choice : InstancesOfUser(client, *instances, "alice")) {
    (void)choice.Text();
    const nlohmann::json& resource = choice.resource;
    nlohmann::json status =
        resource.is_object() ? resource.value("status", nlohmann::json()) : nlohmann::json();
    ui::Table table = ui.Table({"", ""});
    std::string admin = FindEndpointUri(status, "admin", "API");
    table.Add({"admin", admin});
    table.Add({"ui", FindEndpointUri(status, "ui", "UI")});
    table.Add({"registry", FindEndpointUri(status, "apicurioregistry", "API")});
    AddBootstrapRows(table, GetBootstrapEndpointsFromVNStatus(resource));
    table.Print();
    auto found = rest::ParseUrlParts(admin);
    auto given = rest::ParseUrlParts("https://admin.example:443");
    if (found && given) {
      fuzz::Check(DoEndpointsMatch(*found, *found), "an address matches itself");
      (void)DoEndpointsMatch(*given, *found);
    }
  }
  (void)kube::GetApiVersion(client, kube::kKafkaConnectorCrdName);
  return 0;
}
