// What a user types: a command line (one word per input line) parsed and run in-process against
// a canned admin API, the same with "--autocomplete" (the completion a shell asks for), the
// words of kubectl's completion program, and the answers to the questions init asks (standard
// input). The input's first byte picks one; the rest is the words or the typed answers.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "app/kubectl_complete.h"
#include "app/plugin.h"
#include "command_support.h"
#include "config/config.h"
#include "config/prompts.h"
#include "core/env.h"
#include "ui/ui.h"

namespace {

// A listing of two topics, which the commands and their completions read.
constexpr std::string_view kTopics =
    R"([{"name":"orders","partitions":3,"replicationFactor":3},)"
    R"({"name":"payments.eu","partitions":1,"replicationFactor":1}])";

std::vector<std::string> Words(std::string_view text, size_t most) {
  std::vector<std::string> words;
  while (words.size() < most) {
    size_t end = text.find('\n');
    words.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return words;
}

// Drops what it is given.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The plug-in as kubectl's completion program runs it, with a home of its own whose admin API
// address refuses connections on the loopback interface, and no kubeconfig.
vn::config::PluginContext& CompletionContext() {
  static vn::config::PluginContext* context = [] {
    std::string home = vn::fuzz::ScratchDir() + "/complete-home";
    ::setenv("KUBECONFIG", (home + "/no-kubeconfig").c_str(), 1);
    auto* env = new vn::MapEnvironment({{"HOME", home},
                                        {"NIMBRA_CONFIG_HOME", home + "/.orbctl"},
                                        {"KUBECONFIG", home + "/no-kubeconfig"}});
    auto* made = new vn::config::PluginContext("varnis", *env);
    (void)made->Load();
    (void)made->PluginConfig().Set("endpoints", {{"api-url", "https://127.0.0.1:9"}});
    (void)made->PluginConfig().Set("auth-type", "scram-sha-512");
    (void)made->PluginConfig().Set("authentication", "dXNlcjpwYXNz");
    return made;
  }();
  return *context;
}

void AnswerQuestions(std::string_view typed) {
  using namespace vn;
  std::istringstream in{std::string(typed)};
  std::ostringstream out;
  ui::UI ui(in, out, out);
  std::string text;
  (void)ui.Prompt("Admin API Endpoint", {.Required = true}).Resolve(&text);
  (void)ui
      .ChoicesPrompt("Select authentication type from below:", {"scram-sha-512", "device-oidc"},
                     {.Required = true})
      .Resolve(&text);
  (void)ui.Confirm("Do you want to continue?");
  int64_t number = 3;
  (void)ui.Prompt("Partitions", {.NoLoop = true}).Resolve(&number);
  uint64_t count = 1;
  (void)ui.Prompt("Count", {.NoLoop = true}).Resolve(&count);
  bool flag = false;
  (void)ui.Prompt("Enabled", {.NoLoop = true}).Resolve(&flag);
  double ratio = 0.5;
  (void)ui.Prompt("Ratio", {.NoLoop = true}).Resolve(&ratio);
  config::Config config;
  config = config::GetUsernamePasswordIfNotProvided(ui, std::move(config));
  config = config::GetEndpointValuesIfNotProvided(ui, std::move(config));
}

// Runs the input in the scratch directory, so that the files a command line names by a relative
// path (or by default, as the certificates' "vn-cert.jks") land there and not in the directory
// the fuzzer was started from (the checkout); the fuzzer's own files are written between inputs.
class InScratchDir {
 public:
  InScratchDir() : before_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    vn::fuzz::Check(before_ >= 0 && ::chdir(vn::fuzz::ScratchDir().c_str()) == 0,
                    "into the scratch directory");
  }
  ~InScratchDir() {
    vn::fuzz::Check(::fchdir(before_) == 0, "back from the scratch directory");
    ::close(before_);
  }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

 private:
  int before_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  using namespace vn::fuzz;
  if (size == 0) return 0;
  const std::string_view rest = AnswerBody(data, size);
  InScratchDir in_scratch;
  switch (data[0] % 4) {
    case 0:
      (void)RunCommand(Words(rest, 64), {.status = 200, .body = std::string(kTopics)});
      break;
    case 1: {
      std::vector<std::string> words = Words(rest, 64);
      words.insert(words.begin() + std::min<size_t>(words.size(), 1), "--autocomplete");
      (void)RunCommand(words, {.status = 200, .body = std::string(kTopics)});
      break;
    }
    case 2: {
      NullBuffer discard;
      std::streambuf* saved = std::cout.rdbuf(&discard);
      app::VarnisPlugin plugin;
      (void)app::KubectlComplete(plugin, CompletionContext(), Words(rest, 16));
      std::cout.rdbuf(saved);
      break;
    }
    default:
      AnswerQuestions(rest);
  }
  return 0;
}
