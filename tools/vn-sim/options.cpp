/*
 * Turns the command line into a SimOptions value, or into an error that says which argument or
 * combination is wrong. ParseOptions walks the arguments once; its two local helpers fetch an
 * option's value and check numeric ranges, and they share the loop index so that a consumed value
 * is not read again as an option. Rules that involve the environment or more than one option are
 * checked after the loop, so the order of arguments does not affect them.
 */
#include "vn-sim/options.h"

#include "core/strings.h"
#include "vn-sim/paging.h"

namespace vn::sim {

// The defaults quoted in this text (9080, demo, 50, kubectl-vn) are plain literals, so a change in
// SimOptions has to be repeated here.
std::string Usage() {
  return "Usage: vn-sim [options]\n"
         "A local simulator of the service's admin API, with a seeded cluster in memory.\n"
         "\n"
         "  --port N          port on 127.0.0.1 (default 9080; 0 picks a free port)\n"
         "  --user U          user name of the HTTP Basic credentials (default demo)\n"
         "  --password P      password; better given in the environment variable\n"
         "                    VN_SIM_PASSWORD. Without either, a random one is made and printed\n"
         "  --topics N        number of non-internal topics (default: the realistic set of 58;\n"
         "                    more adds generated load-test topics, e.g. 100000)\n"
         "  --page-size N     entries per page of the list calls without per_page (default 50)\n"
         "  --tls-cert FILE   PEM certificate: serve HTTPS (needs --tls-key)\n"
         "  --tls-key FILE    PEM private key of the certificate\n"
         "  --quiet           do not log requests on standard error\n"
         "  --oidc-issuer URL the OpenID provider beside the simulator (scripts/sim.sh starts\n"
         "                    one): /cliConfig names it for device login, and the admin API\n"
         "                    accepts its access tokens once the provider confirms them\n"
         "  --oidc-client-id ID  its device-login client (default kubectl-vn)\n"
         "  --pre-operator    act as an instance older than version 10: the CA certificate\n"
         "                    as PEM or a JKS truststore from /files/ca-certificates\n"
         "  --write-kubeconfig FILE  write a kubeconfig (mode 0600) whose current context\n"
         "                    reads the simulated Kubernetes API: namespaces, the instance,\n"
         "                    its KafkaUsers and the operator's resource definitions\n"
         "  --help            this text\n";
}

Result<SimOptions> ParseOptions(const std::vector<std::string>& args,
                                const std::optional<std::string>& env_password) {
  SimOptions options;
  // Tells an explicitly empty --password from an absent one: only when the option is absent does
  // the environment value apply.
  bool password_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    // Only the first "=" splits, so "--password=a=b" gives the name "--password" and the value
    // "a=b". "--user=" gives an empty inline value and does not reach for the next argument.
    if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> Result<std::string> {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) return Fail("option " + name + " needs a value");
      // Advances the loop's own index, captured by reference; without that the value would be
      // parsed as the next option.
      return args[++i];
    };
    auto number = [&](long long min, long long max) -> Result<long long> {
      auto text = value();
      if (!text) return std::unexpected(text.error());
      std::optional<long long> parsed = ParseInt(*text);
      // Both bounds are inclusive, and text that ParseInt rejects gets the same message as a
      // number out of range.
      if (!parsed || *parsed < min || *parsed > max)
        return Fail("option " + name + " needs a whole number from " + std::to_string(min) +
                    " to " + std::to_string(max) + ", not '" + *text + "'");
      return *parsed;
    };

    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--quiet") {
      options.quiet = true;
    } else if (name == "--pre-operator") {
      options.pre_operator = true;
    } else if (name == "--port") {
      auto port = number(0, 65535);
      if (!port) return std::unexpected(port.error());
      options.port = static_cast<int>(*port);
    } else if (name == "--topics") {
      // The lower bound of 0 keeps the default of -1 out of reach of the command line, so "not
      // given" stays distinct from "no topics".
      auto topics = number(0, 10'000'000);
      if (!topics) return std::unexpected(topics.error());
      options.topics = *topics;
    } else if (name == "--page-size") {
      // At least 1, because a PageRequest with per_page 0 would hold no index at all; the upper
      // bound is the same limit that applies to per_page in a request.
      auto size = number(1, kMaxPerPage);
      if (!size) return std::unexpected(size.error());
      options.page_size = *size;
    } else if (name == "--user" || name == "--password" || name == "--tls-cert" ||
               name == "--tls-key" || name == "--oidc-issuer" || name == "--oidc-client-id" ||
               name == "--write-kubeconfig") {
      auto text = value();
      if (!text) return std::unexpected(text.error());
      if (name == "--user") options.user = *text;
      if (name == "--password") {
        options.password = *text;
        password_given = true;
      }
      if (name == "--tls-cert") options.tls_cert = *text;
      if (name == "--tls-key") options.tls_key = *text;
      if (name == "--oidc-issuer") options.oidc_issuer = *text;
      if (name == "--oidc-client-id") options.oidc_client_id = *text;
      if (name == "--write-kubeconfig") options.write_kubeconfig = *text;
    } else {
      return Fail("unknown argument '" + args[i] + "'");
    }
  }
  if (!password_given && env_password) options.password = *env_password;
  // HTTP Basic joins user and password with a colon and splits at the first one, so a name
  // containing a colon could not be recovered.
  if (options.user.empty() || options.user.find(':') != std::string::npos)
    return Fail("the user name must not be empty or contain ':'");
  if (!options.oidc_issuer.empty() && !options.oidc_issuer.starts_with("http://") &&
      !options.oidc_issuer.starts_with("https://"))
    return Fail("--oidc-issuer needs an http:// or https:// address");
  // The two emptiness tests differ exactly when one of the pair is set without the other; both
  // empty means no TLS files were named.
  if (options.tls_cert.empty() != options.tls_key.empty())
    return Fail("--tls-cert and --tls-key go together");
  return options;
}

}  // namespace vn::sim
