/*
 * Turns the kubeconfig files of a user into one merged KubeConfig. LoadKubeConfig picks the paths,
 * LoadKubeConfigFiles reads them in order, ParseKubeConfig turns each text into entries, and
 * MergeKubeConfig folds these into the result, where earlier files win. Parsing goes through
 * Fields, which wraps one YAML map and remembers its first error instead of stopping. The Parse
 * functions therefore return a value even for bad input, and their caller has to check ok() on the
 * Fields before it keeps that value.
 */
#include "kube/kubeconfig.h"

#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>

#include "core/base64.h"
#include "core/files.h"
#include "core/std_log.h"

namespace vn::kube {
namespace {

std::string CurrentDir() {
  // getcwd writes a NUL-terminated path into the buffer. Returning c_str() cuts the string at that
  // NUL, so the unused zero bytes do not end up in the path. A path that does not fit makes getcwd
  // fail and gives ".".
  std::string buffer(4096, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  return buffer.c_str();
}

std::string DirName(const std::string& path) {
  // "/home/u/.kube/config" gives "/home/u/.kube", "/config" gives "/" and "config" gives ".", so
  // the result is never empty.
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A member that is missing or null is absent, like an unset field for kubectl.
bool Present(const YAML::Node& node) { return node.IsDefined() && !node.IsNull(); }

std::string AbsolutePath(const std::string& path) {
  // Empty text stays empty; joining it would turn "no path" into the current folder.
  if (path.empty() || path.front() == '/') return path;
  return JoinPath(CurrentDir(), path);
}

// Reads the members of one YAML map. A missing or null member reads as empty, like an absent field
// for kubectl; the first member of the wrong shape is kept as the error, named by its place.
class Fields {
 public:
  // An absent map is accepted, and its members then all read as absent. Only a node that is
  // present with another shape is an error.
  Fields(YAML::Node map, std::string where) : map_(std::move(map)), where_(std::move(where)) {
    if (Present(map_) && !map_.IsMap()) SetError(where_ + " must be a map");
  }

  std::string Text(const char* key) {
    YAML::Node node = Member(key);
    if (!Present(node)) return "";
    if (!node.IsScalar()) return SetError(Name(key) + " must be a string");
    return node.Scalar();
  }

  bool Flag(const char* key) {
    YAML::Node node = Member(key);
    bool value = false;
    // The decode writes to value only on success, so a bad flag reads as false next to the
    // recorded error.
    if (Present(node) && (!node.IsScalar() || !YAML::convert<bool>::decode(node, value)))
      SetError(Name(key) + " must be true or false");
    return value;
  }

  // The -data members are Base64 text, possibly folded over several lines.
  std::string Data(const char* key) {
    std::string compact;
    // The decoder gets one unbroken run of characters: "QUJD\n  REVG" is passed on as "QUJDREVG".
    // If Text recorded an error it returned empty text, which leaves through the next check
    // without a second message.
    for (char c : Text(key))
      if (c != '\n' && c != '\r' && c != ' ' && c != '\t') compact += c;
    if (compact.empty()) return "";
    auto decoded = Base64Decode(compact);
    if (!decoded) return SetError(Name(key) + " is not valid Base64 data");
    return *decoded;
  }

  // Relative paths in a kubeconfig are relative to the folder of the file that holds them.
  std::string Path(const char* key, std::string_view base_dir) {
    std::string path = Text(key);
    if (path.empty() || path.front() == '/') return path;
    // The normalization works on the text alone and does not look at the disk: "../pki/ca.crt"
    // under "/home/u/.kube" becomes "/home/u/pki/ca.crt", whether or not that file exists.
    return std::filesystem::path(JoinPath(base_dir, path)).lexically_normal().string();
  }

  std::vector<std::string> TextList(const char* key) {
    std::vector<std::string> out;
    YAML::Node node = Member(key);
    if (!Present(node)) return out;
    if (!node.IsSequence()) {
      SetError(Name(key) + " must be a list of strings");
      return out;
    }
    for (const YAML::Node& item : node) {
      if (!item.IsScalar()) {
        SetError(Name(key) + " must be a list of strings");
        // One bad item drops the whole list, so a caller never sees a partial argument list.
        return {};
      }
      out.push_back(item.Scalar());
    }
    return out;
  }

  // A list member, or an empty node when absent.
  YAML::Node List(const char* key) {
    YAML::Node node = Member(key);
    if (Present(node) && !node.IsSequence()) {
      SetError(Name(key) + " must be a list");
      // The node of the wrong shape is replaced by an empty one, so callers need just Present()
      // before they iterate.
      return YAML::Node();
    }
    return node;
  }

  YAML::Node Map(const char* key) {
    YAML::Node node = Member(key);
    if (Present(node) && !node.IsMap()) {
      SetError(Name(key) + " must be a map");
      return YAML::Node();
    }
    return node;
  }

  const std::string& where() const { return where_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The first error is kept, as later ones may only follow from it. The empty return value lets a
  // text reader record the error and return in one statement.
  std::string SetError(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return "";
  }

 private:
  YAML::Node Member(const char* key) {
    // Subscripting a scalar node throws in yaml-cpp, so a map of the wrong shape, already reported
    // by the constructor, answers as if it had no members.
    if (!Present(map_) || !map_.IsMap()) return YAML::Node();
    // The const subscript: the other one may add the member to the document.
    const YAML::Node& map = map_;
    return map[key];
  }
  std::string Name(const char* key) const { return where_ + ": \"" + key + "\""; }

  YAML::Node map_;
  std::string where_;
  std::string error_;
};

// The reads run to the end even after a failure; the result counts only if f.ok() still holds
// afterwards.
ClusterEntry ParseCluster(Fields& f, std::string_view base_dir) {
  ClusterEntry c;
  c.server = f.Text("server");
  c.certificate_authority = f.Path("certificate-authority", base_dir);
  c.certificate_authority_data = f.Data("certificate-authority-data");
  c.insecure_skip_tls_verify = f.Flag("insecure-skip-tls-verify");
  c.proxy_url = f.Text("proxy-url");
  c.tls_server_name = f.Text("tls-server-name");
  return c;
}

ExecConfig ParseExec(Fields& f, std::string_view base_dir) {
  ExecConfig e;
  e.api_version = f.Text("apiVersion");
  e.command = f.Text("command");
  // A bare command name is looked up on PATH; only a path is tied to the kubeconfig's folder.
  if (e.command.find('/') != std::string::npos) e.command = f.Path("command", base_dir);
  e.args = f.TextList("args");
  YAML::Node env = f.List("env");
  if (Present(env)) {
    for (size_t i = 0; i < env.size(); ++i) {
      // Each item gets its own Fields so that an error names its place, such as: user "dev": exec:
      // env[0]: "name" must be a string. Indexes count from zero.
      Fields var(env[i], f.where() + ": env[" + std::to_string(i) + "]");
      e.env.push_back({var.Text("name"), var.Text("value")});
      // An error in a nested Fields is invisible to the caller until it is copied to the outer
      // one.
      if (!var.ok()) f.SetError(var.error());
    }
  }
  e.interactive_mode = f.Text("interactiveMode");
  e.install_hint = f.Text("installHint");
  e.provide_cluster_info = f.Flag("provideClusterInfo");
  return e;
}

UserEntry ParseUser(Fields& f, std::string_view base_dir) {
  UserEntry u;
  u.client_certificate = f.Path("client-certificate", base_dir);
  u.client_certificate_data = f.Data("client-certificate-data");
  u.client_key = f.Path("client-key", base_dir);
  u.client_key_data = f.Data("client-key-data");
  u.token = f.Text("token");
  u.token_file = f.Path("tokenFile", base_dir);
  u.username = f.Text("username");
  u.password = f.Text("password");
  // The optional stays unset when the section is absent, null or not a map; the last case also
  // leaves an error in f.
  if (YAML::Node exec = f.Map("exec"); Present(exec)) {
    Fields fields(exec, f.where() + ": exec");
    u.exec = ParseExec(fields, base_dir);
    if (!fields.ok()) f.SetError(fields.error());
  }
  if (YAML::Node provider = f.Map("auth-provider"); Present(provider)) {
    Fields fields(provider, f.where() + ": auth-provider");
    u.auth_provider = fields.Text("name");
    // An empty auth_provider means that there is no such section, so a section without a name
    // needs a placeholder to remain visible.
    if (u.auth_provider.empty()) u.auth_provider = "unnamed";
    if (!fields.ok()) f.SetError(fields.error());
  }
  return u;
}

ContextEntry ParseContext(Fields& f) {
  ContextEntry c;
  c.cluster = f.Text("cluster");
  c.user = f.Text("user");
  c.namespace_name = f.Text("namespace");
  return c;
}

// Reads one named list ("clusters", "users", "contexts"); within one file the first entry of a
// name is kept, as across files.
template <typename Entry, typename ParseFn>
Status ParseNamedList(Fields& top, const char* list_key, const char* item_key,
                      std::map<std::string, Entry>& out, ParseFn parse) {
  // The top Fields is shared by the three lists, so this check also stops on an error left by an
  // earlier read.
  YAML::Node list = top.List(list_key);
  if (!top.ok()) return Fail(top.error());
  if (!Present(list)) return {};
  for (size_t i = 0; i < list.size(); ++i) {
    Fields item(list[i], std::string(list_key) + "[" + std::to_string(i) + "]");
    std::string name = item.Text("name");
    if (!item.ok()) return Fail(item.error());
    if (name.empty()) return Fail(item.where() + ": \"name\" is missing");
    // An entry whose body is missing or null is still kept, with default values: a cluster item
    // holding just a name gives a ClusterEntry with an empty server.
    Fields body(item.Map(item_key), std::string(item_key) + " \"" + name + "\"");
    if (!item.ok()) return Fail(item.error());
    Entry entry = parse(body);
    if (!body.ok()) return Fail(body.error());
    // emplace does nothing when the name exists. The repeated entry has been parsed by then, so a
    // malformed duplicate still fails the file.
    out.emplace(name, std::move(entry));
  }
  return {};
}

}  // namespace

Result<KubeConfig> ParseKubeConfig(std::string_view text, std::string_view base_dir) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(text));
  } catch (const YAML::Exception& e) {
    return Fail("yaml: line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
  KubeConfig config;
  // An empty document is a valid kubeconfig without entries, not an error.
  if (!Present(root)) return config;
  if (!root.IsMap()) return Fail("the kubeconfig must be a YAML map");
  Fields top(root, "kubeconfig");
  // Walking the loaded nodes can throw too, so the reads are guarded separately from the load, and
  // no yaml-cpp exception type handled here reaches the caller.
  try {
    auto clusters = ParseNamedList(top, "clusters", "cluster", config.clusters,
                                   [&](Fields& f) { return ParseCluster(f, base_dir); });
    if (!clusters) return Fail(clusters.error());
    auto users = ParseNamedList(top, "users", "user", config.users,
                                [&](Fields& f) { return ParseUser(f, base_dir); });
    if (!users) return Fail(users.error());
    auto contexts = ParseNamedList(top, "contexts", "context", config.contexts,
                                   [](Fields& f) { return ParseContext(f); });
    if (!contexts) return Fail(contexts.error());
    config.current_context = top.Text("current-context");
  } catch (const YAML::Exception& e) {
    return Fail(std::string("yaml: ") + e.what());
  }
  // Covers the current-context read, which has no check of its own.
  if (!top.ok()) return Fail(top.error());
  return config;
}

void MergeKubeConfig(KubeConfig& merged, const KubeConfig& later) {
  // map::insert keeps an existing entry, which is exactly "the first file that sets it wins".
  merged.clusters.insert(later.clusters.begin(), later.clusters.end());
  merged.users.insert(later.users.begin(), later.users.end());
  merged.contexts.insert(later.contexts.begin(), later.contexts.end());
  // Empty counts as unset, so a file without a current context leaves the choice to a later one.
  if (merged.current_context.empty()) merged.current_context = later.current_context;
  merged.files.insert(merged.files.end(), later.files.begin(), later.files.end());
}

std::vector<std::string> KubeConfigPaths(const Environment& env) {
  std::vector<std::string> paths;
  std::string list = env.Get("KUBECONFIG");
  size_t start = 0;
  // The bound is inclusive so that the text after the last ":" is handled. For "a::b" the starts
  // are 0, 2 and 3, giving "a", "" and "b"; then start is 5, past the size of 4, and the loop
  // ends.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string path = list.substr(start, end - start);
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
      paths.push_back(path);
    start = end + 1;
  }
  // A KUBECONFIG made of separators alone yields no paths and falls through to the home folder,
  // like an unset one.
  if (!paths.empty()) return paths;
  std::string home = HomeDir(env);
  if (home.empty()) {
    StdLog("Error encountered getting current user: the home directory cannot be found");
    home = CurrentDir();
  }
  return {JoinPath(JoinPath(home, ".kube"), "config")};
}

Result<KubeConfig> LoadKubeConfigFiles(const std::vector<std::string>& paths) {
  KubeConfig merged;
  for (const std::string& given : paths) {
    // The path is made absolute before parsing because its folder becomes base_dir, on which the
    // absolute paths in the entries depend. Messages keep the path as given.
    std::string path = AbsolutePath(given);
    if (!FileExists(path)) continue;
    auto text = ReadFile(path);
    if (!text) return Fail("error loading config file \"" + given + "\": " + text.error().message);
    auto config = ParseKubeConfig(*text, DirName(path));
    if (!config)
      return Fail("error loading config file \"" + given + "\": " + config.error().message);
    // Must come before the merge, which carries the name into merged.files; the check after the
    // loop relies on it.
    config->files.push_back(path);
    MergeKubeConfig(merged, *config);
  }
  // Tests the files read, not the entries found, so a single existing but empty file gives an
  // empty configuration rather than this error.
  if (merged.files.empty()) {
    std::string names;
    for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + path;
    return Fail(
        "invalid configuration: no configuration has been provided (no kubeconfig file found: " +
        names + ")");
  }
  return merged;
}

Result<KubeConfig> LoadKubeConfig(const Environment& env) {
  return LoadKubeConfigFiles(KubeConfigPaths(env));
}

}  // namespace vn::kube
