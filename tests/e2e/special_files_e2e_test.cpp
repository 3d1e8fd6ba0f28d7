// Files the plug-in reads whole, named by the user or by its own settings, that are no ordinary
// file: a device that never ends, a FIFO without a writer, a directory, a file far too large.
// Each is refused at once with a message naming it; a symbolic link to a good file works.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"
#include "fakes/test_pki.h"
#include "vn-sim/zip_archive.h"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// What stands at the path a setting names, and the reason a refusal gives for it.
struct Kind {
  std::string name;
  // Makes the file at `path` (`good` is the path of a good file of the same use).
  std::function<void(const std::string& path, const std::string& good)> make;
  std::string reason;  // after "read <path>: "; empty: it works
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"device", [](const std::string& p, const std::string&) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"fifo", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"directory", [](const std::string& p, const std::string&) { fs::create_directory(p); },
       "Is a directory"},
      {"sparse 64 MiB and a byte",
       [](const std::string& p, const std::string&) {
         FILE* f = std::fopen(p.c_str(), "w");
         ASSERT_NE(f, nullptr);
         std::fclose(f);
         ASSERT_EQ(::truncate(p.c_str(), (off_t{64} << 20) + 1), 0);
       },
       "larger than 64 MiB"},
      {"link to a good file",
       [](const std::string& p, const std::string& good) { fs::create_symlink(good, p); }, ""},
  };
  return kinds;
}

constexpr char kSchema[] =
    R"({"type":"record","name":"Order","fields":[{"name":"id","type":"string"}]})";

// A kubeconfig of one context against `server`, with `cluster` and `user` members added.
std::string Kubeconfig(const std::string& server, const std::string& cluster = "",
                       const std::string& user = "token: abc") {
  return "apiVersion: v1\nkind: Config\ncurrent-context: c\ncontexts:\n- name: c\n  context: "
         "{cluster: k, user: u}\nclusters:\n- name: k\n  cluster: {server: \"" +
         server + "\"" + (cluster.empty() ? "" : ", " + cluster) +
         "}\nusers:\n- name: u\n  user: {" + user + "}\n";
}

// One input read whole: how a run is set up around the file at `path`, and what shows that the
// run went through when the file was good.
struct Input {
  std::string name;
  // Writes a good file of this use at `good`.
  std::function<void(Fixture&, const std::string& good)> good;
  // Sets up the home to read `path`; gives the arguments and the environment of the run.
  std::function<std::vector<std::string>(Fixture&, const std::string& path,
                                         std::map<std::string, std::string>& env)>
      setup;
  std::string works;  // on standard output when the file was good
  bool read = true;    // false: the run must not read the file at all, whatever it is
  // Where the file stands (empty: a file of its own in the home, which the setup names).
  std::function<std::string(const Fixture&)> where = nullptr;
  // What a refusal says, when it is not "read <path>: <reason>".
  std::function<std::string(const Kind&, const std::string& path)> refusal = nullptr;
};

void WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  std::fclose(f);
}

std::string DeviceLogin(const std::string& url, const std::string& ca) {
  return R"({"auth-type":"device-oidc","endpoints":{"api-url":")" + url +
         R"("},"device-client-id":"cli","token-url":")" + url +
         R"(/token","access-token":"at","refresh-token":"rt","expiry":"2999-01-01T00:00:00Z",)"
         R"("device-oidc-ca-cert":")" + ca + R"("})";
}

std::vector<Input> Inputs() {
  auto topics = [](Fixture& f) {
    f.server.On("GET", "/ui/topics", FakeResponse{200, "[]"});
    return std::vector<std::string>{"topics"};
  };
  return {
      {"schema file",
       [=](Fixture&, const std::string& good) { WriteText(good, kSchema); },
       [](Fixture& f, const std::string& path, std::map<std::string, std::string>&) {
         WriteRegistryConfig(f.home, f.server.url());
         f.server.On("GET", "/registry/groups/default/artifacts/Order/versions",
                     FakeResponse{404, R"({"message":"No artifact","error_code":404})"});
         f.server.On("POST", "/registry/groups/default/artifacts",
                     FakeResponse{200, R"({"id":"s1","version":"1"})"});
         return std::vector<std::string>{"schema-add", "--file", path};
       },
       "OK\n"},
      // An archive is streamed, not read whole: it has no size bound of its own, and what is
      // not a zip archive has the archive's own message.
      {"import archive",
       [](Fixture&, const std::string& good) {
         auto archive = sim::MakeZip({{"default/orders/1.ArtifactVersion.json", "{}"}});
         ASSERT_TRUE(archive);
         WriteText(good, *archive);
       },
       [](Fixture& f, const std::string& path, std::map<std::string, std::string>&) {
         WriteRegistryConfig(f.home, f.server.url());
         f.server.On("POST", "/registry/admin/import", FakeResponse{204, "", ""});
         return std::vector<std::string>{"schemas-import", path};
       },
       "Schemas to import: 1\nOK\n", true, nullptr,
       [](const Kind& kind, const std::string& path) {
         return kind.reason == "not a regular file"
                    ? "Unable to open schemas zip file " + path + ":\nread " + path +
                          ": not a regular file"
                    : "Unable to open schemas zip file " + path;
       }},
      {"plug-in configuration",
       [](Fixture& f, const std::string& good) {
         fs::rename(f.home.plugin_config_path(), good);
       },
       [=](Fixture& f, const std::string&, std::map<std::string, std::string>&) {
         return topics(f);
       },
       "OK\n", true, [](const Fixture& f) { return f.home.plugin_config_path(); }},
      {"host configuration",
       [=](Fixture& f, const std::string& good) {
         WriteText(good, R"({"Locale":"en_US"})");
         fs::remove(f.home.host_config_path());
       },
       [=](Fixture& f, const std::string&, std::map<std::string, std::string>&) {
         return topics(f);
       },
       "OK\n", true, [](const Fixture& f) { return f.home.host_config_path(); }},
      {"stored device-oidc-ca-cert",
       [](Fixture& f, const std::string& good) {
         fs::create_directories(f.home.dir() + "/pki");
         fs::copy_file(MakeTestPki(f.home.dir() + "/pki").ca_file, good);
       },
       [=](Fixture& f, const std::string& path, std::map<std::string, std::string>&) {
         f.home.WriteFile("plugins/varnis/config.json", DeviceLogin(f.server.url(), path));
         return topics(f);
       },
       "OK\n"},
      // The authorities the TLS library reads by name, checked before it does: the address is
      // one no TLS server answers, so a good bundle goes as far as the handshake.
      {"SSL_CERT_FILE",
       [](Fixture& f, const std::string& good) {
         fs::create_directories(f.home.dir() + "/pki");
         fs::copy_file(MakeTestPki(f.home.dir() + "/pki").ca_file, good);
       },
       [](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
         f.home.WriteScramConfig("https://127.0.0.1:" + std::to_string(f.server.port()));
         env["SSL_CERT_FILE"] = path;
         return std::vector<std::string>{"topics"};
       },
       "", true, nullptr,
       [](const Kind& kind, const std::string& path) {
         return "/ui/topics?mode=cli&page=1\": read " + path + ": " + kind.reason;
       }},
      // A command that uses no Kubernetes does not read the kubeconfig at all.
      {"KUBECONFIG of a command without Kubernetes",
       [=](Fixture& f, const std::string& good) { WriteText(good, Kubeconfig(f.server.url())); },
       [=](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
         env["KUBECONFIG"] = path;
         return topics(f);
       },
       "OK\n", false},
  };
}

// The certificate (`is_cert`) or the key of a client certificate named by the kubeconfig, the
// other half a good file; `run` sets up a run with a kubeconfig text.
template <typename Run>
Input ClientHalf(Run run, const std::string& member, bool is_cert) {
  return {member,
          [is_cert](Fixture& f, const std::string& good) {
            fs::create_directories(f.home.dir() + "/pki");
            PemPair client = MakeTestPki(f.home.dir() + "/pki").client;
            fs::copy_file(is_cert ? client.cert_file : client.key_file, good);
          },
          [=](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
            std::string pki = f.home.dir() + "/pki/";
            std::string cert = is_cert ? path : pki + "client.crt";
            std::string key = is_cert ? pki + "client.key" : path;
            return run(f, env,
                       Kubeconfig(f.server.url(), "",
                                  "client-certificate: " + cert + ", client-key: " + key));
          },
          ""};
}

// The inputs a Kubernetes client reads: the kubeconfig and the files it names. An
// authentication type the plug-in does not know itself makes every command build that client.
std::vector<Input> KubeInputs() {
  auto run = [](Fixture& f, std::map<std::string, std::string>& env, const std::string& config) {
    f.home.WriteFile("kube.yaml", config);
    env["KUBECONFIG"] = f.home.dir() + "/kube.yaml";
    f.home.WriteFile("plugins/varnis/config.json",
                     R"({"auth-type":"kube-managed","endpoints":{"api-url":")" + f.server.url() +
                         R"("}})");
    return std::vector<std::string>{"topics"};
  };
  return {
      {"KUBECONFIG",
       [=](Fixture& f, const std::string& good) { WriteText(good, Kubeconfig(f.server.url())); },
       [=](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
         std::vector<std::string> args = run(f, env, "");
         env["KUBECONFIG"] = path;
         return args;
       },
       ""},
      {"certificate-authority",
       [](Fixture& f, const std::string& good) {
         fs::create_directories(f.home.dir() + "/pki");
         fs::copy_file(MakeTestPki(f.home.dir() + "/pki").ca_file, good);
       },
       [=](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
         return run(f, env, Kubeconfig(f.server.url(), "certificate-authority: " + path));
       },
       ""},
      {"tokenFile", [=](Fixture&, const std::string& good) { WriteText(good, "t0ken\n"); },
       [=](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
         return run(f, env, Kubeconfig(f.server.url(), "", "tokenFile: " + path));
       },
       ""},
      ClientHalf(run, "client-certificate", true),
      ClientHalf(run, "client-key", false),
      // KUBECONFIG may name several files: each of them is read as the first one is.
      {"second file of KUBECONFIG",
       [=](Fixture& f, const std::string& good) { WriteText(good, Kubeconfig(f.server.url())); },
       [=](Fixture& f, const std::string& path, std::map<std::string, std::string>& env) {
         std::vector<std::string> args = run(f, env, Kubeconfig(f.server.url()));
         env["KUBECONFIG"] += ":" + path;
         return args;
       },
       ""},
  };
}

void RunTable(const std::vector<Input>& inputs, bool kube) {
  for (const Input& input : inputs) {
    for (const Kind& kind : Kinds()) {
      SCOPED_TRACE(input.name + ", " + kind.name);
      Fixture f;
      std::string good = f.home.dir() + "/good-file";
      input.good(f, good);
      std::string path = input.where ? input.where(f) : f.home.dir() + "/named-file";
      kind.make(path, good);
      std::map<std::string, std::string> env;
      std::vector<std::string> args = input.setup(f, path, env);
      auto started = std::chrono::steady_clock::now();
      RunResult run = f.home.Run(args, "", env);
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      EXPECT_LT(seconds, 10);
      EXPECT_NE(run.exit_status, 134);  // never an abort
      EXPECT_THAT(run.err, Not(HasSubstr("terminate called")));
      if (input.read && !kind.reason.empty()) {
        // (A plug-in configuration that cannot be read is reported on standard output.)
        EXPECT_THAT(run.out + run.err,
                    HasSubstr(input.refusal ? input.refusal(kind, path)
                                            : "read " + path + ": " + kind.reason));
      } else if (kube) {
        // The client is made; what the command does with an unknown login is not this test's.
        EXPECT_THAT(run.err, Not(HasSubstr(path)));
      } else {
        EXPECT_THAT(run.out, HasSubstr(input.works)) << run.err;
      }
    }
  }
}

TEST(SpecialFilesTest, EveryFileReadWholeIsARegularFileOfBoundedSize) { RunTable(Inputs(), false); }

TEST(SpecialFilesTest, KubeconfigAndTheFilesItNames) { RunTable(KubeInputs(), true); }

// Memory that cannot be had ends the run with one line and status 1, not an abort: a schema file
// within its bound, read under an address-space limit too small for it.
TEST(SpecialFilesTest, AllocationFailureEndsWithOneLineAndStatusOne) {
  Fixture f;
  f.home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("endpoints":{"api-url":")" +
                       f.server.url() + R"("}})");
  std::string path = f.home.dir() + "/large.avsc";
  WriteText(path, "");
  ASSERT_EQ(::truncate(path.c_str(), off_t{60} << 20), 0);
  MeasuredRun measured =
      RunMeasured(f.home, {"schema-add", "--file", path, "--trace", "info"}, {.limit_mib = 160});
  EXPECT_EQ(measured.run.exit_status, 1);
  EXPECT_THAT(measured.run.err, HasSubstr("out of memory\n"));
  EXPECT_THAT(measured.run.err, Not(HasSubstr("terminate called")));
  EXPECT_TRUE(f.server.requests().empty());
}

}  // namespace
}  // namespace vn::testing
