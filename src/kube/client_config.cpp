/*
 * Turns one context of a parsed kubeconfig into the flat settings a connection needs, stopping
 * with an error at the first inconsistency. The context leads by name to a cluster entry, which
 * gives address and trust, and to a user entry, which gives credentials. Inline PEM data wins over
 * a named file, and named files are read on the spot, so later changes on disk do not reach the
 * result. No plug-in is started here: the exec section is only checked and copied out with its
 * interactive mode filled in.
 */
#include "kube/client_config.h"

#include "core/files.h"
#include "core/strings.h"

namespace vn::kube {
namespace {

// The content of a file the kubeconfig names (empty for no name). It is read here, once and
// through the checked reader, and handed on as its content: the TLS library never opens a
// FIFO or a device in its place.
Result<std::string> ReadNamed(const std::string& path, const std::string& what,
                              const std::string& owner) {
  // An unset field is not an error: it yields empty PEM, which the certificate and key check later
  // takes as "not given".
  if (path.empty()) return std::string();
  auto data = ReadFile(path);
  if (!data)
    return Fail("unable to read " + what + " " + path + " for " + owner + " due to " +
                data.error().message);
  return data;
}

// `user` arrives already quoted (user "dev") and serves only the messages. An empty interactive
// mode passes, because whether it may be left out depends on the API version, which the caller
// checks.
Status CheckExec(const ExecConfig& exec, const std::string& user) {
  if (exec.command.empty())
    return Fail("command must be specified for " + user + " to use exec authentication plugin");
  if (exec.api_version.empty())
    return Fail("apiVersion must be specified for " + user + " to use exec authentication plugin");
  for (const ExecEnvVar& var : exec.env)
    if (var.name.empty())
      return Fail("env variable name must be specified for " + user +
                  " to use exec authentication plugin");
  const std::string& mode = exec.interactive_mode;
  if (!mode.empty() && mode != "Never" && mode != "IfAvailable" && mode != "Always")
    return Fail("invalid interactiveMode for " + user + ": \"" + mode +
                "\" (expected Never, IfAvailable or Always)");
  return {};
}

}  // namespace

Result<ClientConfig> ClientConfigForContext(const KubeConfig& config, std::string_view context) {
  ClientConfig out;
  // An explicit context wins over the kubeconfig's current one; only when both are empty is there
  // nothing to look up.
  out.context = context.empty() ? config.current_context : std::string(context);
  if (out.context.empty())
    return Fail("invalid configuration: no current context is set in the kubeconfig");
  auto ctx = config.contexts.find(out.context);
  if (ctx == config.contexts.end())
    return Fail("invalid configuration: context was not found for specified context: " +
                out.context);
  out.namespace_name = ctx->second.namespace_name;

  const std::string& cluster_name = ctx->second.cluster;
  auto cluster = config.clusters.find(cluster_name);
  if (cluster_name.empty() || cluster == config.clusters.end())
    return Fail("invalid configuration: cluster \"" + cluster_name + "\" of context \"" +
                out.context + "\" was not found");
  const ClusterEntry& c = cluster->second;
  std::string cluster_owner = "cluster \"" + cluster_name + "\"";
  if (TrimSpace(c.server).empty())
    return Fail("invalid configuration: no server found for " + cluster_owner);
  out.server = std::string(TrimSpace(c.server));
  // kubectl takes a bare host:port as an HTTPS address.
  if (out.server.find("://") == std::string::npos) out.server = "https://" + out.server;
  while (out.server.ends_with('/')) out.server.pop_back();
  // Turning verification off while naming an authority is contradictory, so the pair is refused
  // instead of one setting silently winning.
  if (c.insecure_skip_tls_verify &&
      (!c.certificate_authority.empty() || !c.certificate_authority_data.empty()))
    return Fail(
        "invalid configuration: specifying a root certificates file with the insecure "
        "flag is not allowed for " +
        cluster_owner);
  out.ca_pem = c.certificate_authority_data;
  // With inline data the named file is not even opened, and `ca_file` stays empty. With neither
  // given, `ca_pem` stays empty too.
  if (c.certificate_authority_data.empty()) {
    auto pem = ReadNamed(c.certificate_authority, "certificate-authority", cluster_owner);
    if (!pem) return Fail("invalid configuration: " + pem.error().message);
    out.ca_file = c.certificate_authority;
    out.ca_pem = std::move(*pem);
  }
  out.insecure_skip_tls_verify = c.insecure_skip_tls_verify;
  out.proxy_url = c.proxy_url;
  out.tls_server_name = c.tls_server_name;

  // A context without a user connects anonymously; a user that is named must exist.
  const std::string& user_name = ctx->second.user;
  // The cluster settings are complete by now, so this early return leaves just the credential
  // fields empty.
  if (user_name.empty()) return out;
  auto user = config.users.find(user_name);
  if (user == config.users.end())
    return Fail("invalid configuration: user \"" + user_name + "\" was not found for context \"" +
                out.context + "\"");
  const UserEntry& u = user->second;
  std::string user_owner = "user \"" + user_name + "\"";
  if (!u.auth_provider.empty())
    return Fail("the auth-provider \"" + u.auth_provider + "\" of " + user_owner +
                " is not supported; use an exec credential plugin instead");
  // Token and token file count as one method, username and password as another. A token plus a
  // token file passes, while a token plus a username fails. Certificates and exec are outside this
  // count.
  bool has_token = !u.token.empty() || !u.token_file.empty();
  bool has_basic = !u.username.empty() || !u.password.empty();
  if (has_token && has_basic)
    return Fail("invalid configuration: more than one authentication method found for " +
                user_owner + "; found [token basicAuth], only one is allowed");
  out.client_cert_pem = u.client_certificate_data;
  out.client_key_pem = u.client_key_data;
  // Certificate and key are resolved separately, so an inline certificate may be paired with a key
  // file.
  if (u.client_certificate_data.empty()) {
    auto pem = ReadNamed(u.client_certificate, "client-cert", user_owner);
    if (!pem) return Fail("invalid configuration: " + pem.error().message);
    out.client_cert_file = u.client_certificate;
    out.client_cert_pem = std::move(*pem);
  }
  if (u.client_key_data.empty()) {
    auto pem = ReadNamed(u.client_key, "client-key", user_owner);
    if (!pem) return Fail("invalid configuration: " + pem.error().message);
    out.client_key_file = u.client_key;
    out.client_key_pem = std::move(*pem);
  }
  bool has_cert = !out.client_cert_file.empty() || !out.client_cert_pem.empty();
  bool has_key = !out.client_key_file.empty() || !out.client_key_pem.empty();
  // A certificate alone gives true != false and fails; neither gives false != false and passes.
  if (has_cert != has_key)
    return Fail("invalid configuration: " + user_owner +
                " needs both a client certificate and a client key");
  out.bearer_token = u.token;
  // The token file wins over an inline token, as for kubectl.
  if (!u.token_file.empty()) {
    auto token = ReadFile(u.token_file);
    // An unreadable token file is an error even when an inline token is present; there is no
    // falling back to it.
    if (!token)
      return Fail("invalid configuration: unable to read tokenFile " + u.token_file + " for " +
                  user_owner + " due to " + token.error().message);
    // Token files often end in a newline, which must not become part of the token.
    out.bearer_token = std::string(TrimSpace(*token));
  }
  out.username = u.username;
  out.password = u.password;
  if (u.exec) {
    if (auto s = CheckExec(*u.exec, user_owner); !s)
      return Fail("invalid configuration: " + s.error().message);
    // This is a copy, so the default filled in below does not alter the kubeconfig entry.
    out.exec = u.exec;
    // Earlier versions of the credential API default to asking only when a terminal is there.
    if (out.exec->interactive_mode.empty()) {
      // With v1 a missing mode is an error; any other version string gets IfAvailable. Whether the
      // version is supported is decided when the plug-in is run.
      if (out.exec->api_version == "client.authentication.k8s.io/v1")
        return Fail("invalid configuration: interactiveMode must be specified for " + user_owner +
                    " to use exec authentication plugin");
      out.exec->interactive_mode = "IfAvailable";
    }
  }
  return out;
}

Result<ClientConfig> LoadClientConfig(const Environment& env) {
  auto config = LoadKubeConfig(env);
  if (!config) return Fail(config.error());
  // The omitted second argument is the empty context, which selects the current one.
  return ClientConfigForContext(*config);
}

}  // namespace vn::kube
