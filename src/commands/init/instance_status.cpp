#include "commands/init/instance_status.h"

#include <map>

#include "i18n/i18n.h"

namespace vn::commands::init {

namespace {

using Json = nlohmann::json;

// The pointer refers into `object` and is null when there is no such member; it is valid only
// while that JSON value lives unchanged.
const Json* Member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string TextMember(const Json& object, std::string_view name) {
  const Json* value = Member(object, name);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// The array at a path of members; an empty array when any step is missing or of another kind.
const Json& ArrayAt(const Json& root, std::initializer_list<std::string_view> path) {
  // Static because a reference to it is returned and outlives the call.
  static const Json kEmpty = Json::array();
  const Json* node = &root;
  for (std::string_view step : path) {
    node = Member(*node, step);
    if (node == nullptr) return kEmpty;
  }
  return node->is_array() ? *node : kEmpty;
}

std::string PortOrDefault(const rest::UrlParts& url) {
  if (!url.port.empty()) return url.port;
  if (url.scheme == "http") return "80";
  if (url.scheme == "https") return "443";
  return {};
}

}  // namespace

std::string FindEndpointUri(const Json& status, std::string_view name, std::string_view type) {
  for (const Json& endpoint : ArrayAt(status, {"endpoints"})) {
    if (TextMember(endpoint, "name") == name && TextMember(endpoint, "type") == type) {
      return TextMember(endpoint, "uri");
    }
  }
  return {};
}

std::vector<std::string> GetBootstrapEndpointsFromVNStatus(const Json& instance) {
  std::map<std::string, std::string, std::less<>> servers;
  for (const Json& listener : ArrayAt(instance, {"status", "kafkaListeners"})) {
    std::string name = TextMember(listener, "name");
    // When a name is repeated, the last entry's servers are kept.
    if (!name.empty()) servers[name] = TextMember(listener, "bootstrapServers");
  }
  std::vector<std::string> addresses;
  for (const Json& listener :
       ArrayAt(instance, {"spec", "strimziOverrides", "kafka", "listeners"})) {
    // The type is taken from the spec, the status supplying only addresses: with an internal
    // listener "a" and a listener "b" of another type, just the address of "b" is returned.
    if (TextMember(listener, "type") == "internal") continue;
    auto it = servers.find(TextMember(listener, "name"));
    if (it != servers.end()) addresses.push_back(it->second);
  }
  return addresses;
}

void AddBootstrapRows(ui::Table& table, const std::vector<std::string>& addresses) {
  if (addresses.empty()) {
    table.Add({T("INIT_VN_BOOTSTRAP_ENDPOINT"), T("INIT_NO_VN_BOOTSTRAP_ENDPOINTS")});
    return;
  }
  if (addresses.size() == 1) {
    table.Add({T("INIT_VN_BOOTSTRAP_ENDPOINT"), addresses.front()});
    return;
  }
  table.Add({T("INIT_VN_BOOTSTRAP_ENDPOINTS"), addresses.front()});
  for (size_t i = 1; i < addresses.size(); ++i) table.Add({"", addresses[i]});
}

bool DoEndpointsMatch(const rest::UrlParts& given, const rest::UrlParts& found) {
  return given.Hostname() == found.Hostname() && PortOrDefault(given) == PortOrDefault(found) &&
         given.scheme == found.scheme;
}

}  // namespace vn::commands::init
