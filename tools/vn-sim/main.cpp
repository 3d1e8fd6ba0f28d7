// vn-sim: the service's admin API on 127.0.0.1, backed by a seeded in-memory cluster, so the
// plug-in can be tried and tested end to end without a live instance.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

#include "core/files.h"
#include "vn-sim/certificates.h"
#include "vn-sim/kafka_users_api.h"
#include "vn-sim/kube_api.h"
#include "vn-sim/options.h"
#include "vn-sim/random_secret.h"
#include "vn-sim/seed.h"
#include "vn-sim/sim_server.h"

int main(int argc, char** argv) {
  using namespace vn::sim;
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* env_password = std::getenv("VN_SIM_PASSWORD");
  auto options =
      ParseOptions(args, env_password ? std::optional<std::string>(env_password) : std::nullopt);
  if (!options) {
    std::cerr << "vn-sim: " << options.error().message << "\n\n" << Usage();
    return 2;
  }
  if (options->help) {
    std::cout << Usage();
    return 0;
  }
  // No built-in password: without one given, this run gets its own.
  if (options->password.empty()) {
    options->password = RandomSecret(20);
    std::cerr << "vn-sim: no password given (--password or VN_SIM_PASSWORD); this run accepts "
              << options->user << " / " << options->password << "\n";
  }

  // Signals are taken by one thread with sigwait, so every other thread runs undisturbed and
  // shutting down is ordinary code rather than a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  ClusterData seed = BuildSeedCluster({.topic_count = options->topics, .now_ms = now});
  // The login user is a Kafka user of the cluster too, which is how init finds the instance.
  AddLoginKafkaUser(seed, options->user);
  ClusterState state(std::move(seed));

  std::mutex log_mu;
  ServerOptions server_options;
  server_options.router = {{options->user, options->password}, options->page_size};
  server_options.router.oidc_issuer = options->oidc_issuer;
  server_options.router.oidc_client_id = options->oidc_client_id;
  server_options.router.pre_operator = options->pre_operator;
  server_options.router.kube.oidc_issuer = options->oidc_issuer;
  // The Kubernetes API is served for the kubeconfig that names it, with a token of this run.
  if (!options->write_kubeconfig.empty()) server_options.router.kube.token = RandomSecret(32);
  {
    // The instance was made when the records of the seed begin: a week ago.
    std::time_t made = static_cast<std::time_t>(now / 1000) - 7 * 24 * 3600;
    std::tm utc{};
    gmtime_r(&made, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    server_options.router.kube.created = text;
  }
  server_options.tls_cert = options->tls_cert;
  server_options.tls_key = options->tls_key;
  if (!options->quiet) {
    server_options.log = [&log_mu](const std::string& line) {
      std::lock_guard lock(log_mu);
      std::cerr << "vn-sim: " << line << "\n";
    };
  }
  SimServer server(state, server_options);
  if (auto listening = server.Listen(options->port); !listening) {
    std::cerr << "vn-sim: " << listening.error().message << "\n";
    return 1;
  }

  if (!options->write_kubeconfig.empty()) {
    std::string text = KubeconfigText(server.kube_url(), server_options.router.kube.token,
                                      server_options.router.kube.namespace_name, SimCa().pem);
    if (auto written = vn::WriteFileAtomic(options->write_kubeconfig, text, 0600); !written) {
      std::cerr << "vn-sim: cannot write the kubeconfig " << options->write_kubeconfig << ": "
                << written.error().message << "\n";
      return 1;
    }
  }

  std::thread waiter([&] {
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
  });
  std::cout << "vn-sim listening on " << server.url() << std::endl;
  if (!options->write_kubeconfig.empty())
    std::cout << "Kubernetes API on " << server.kube_url() << " (kubeconfig "
              << options->write_kubeconfig << ")" << std::endl;
  server.Serve();
  // Serve also ends without a signal when listening fails; wake the waiter then.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}
