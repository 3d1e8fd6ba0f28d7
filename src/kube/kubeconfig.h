#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/env.h"
#include "core/result.h"

namespace vn::kube {

/// One `name`/`value` pair of an exec plug-in's `env` list.
struct ExecEnvVar {
  std::string name;
  std::string value;
};

/// The `exec` section of a kubeconfig user: a credential plug-in to run.
struct ExecConfig {
  std::string api_version;  // client.authentication.k8s.io/v1 or /v1beta1
  std::string command;      // resolved against the kubeconfig's folder when it holds a "/"
  std::vector<std::string> args;
  std::vector<ExecEnvVar> env;
  std::string interactive_mode;  // "Never", "IfAvailable" or "Always"
  std::string install_hint;
  bool provide_cluster_info = false;
};

/// A kubeconfig cluster entry. Paths are absolute; `-data` members hold the decoded bytes.
struct ClusterEntry {
  std::string server;
  std::string certificate_authority;
  std::string certificate_authority_data;
  bool insecure_skip_tls_verify = false;
  std::string proxy_url;
  std::string tls_server_name;
};

/// A kubeconfig user entry. Paths are absolute; `-data` members hold the decoded bytes.
struct UserEntry {
  std::string client_certificate;
  std::string client_certificate_data;
  std::string client_key;
  std::string client_key_data;
  std::string token;
  std::string token_file;
  std::string username;
  std::string password;
  std::optional<ExecConfig> exec;
  std::string auth_provider;  // name of a legacy auth-provider section, which is not supported
};

/// A kubeconfig context entry.
struct ContextEntry {
  std::string cluster;
  std::string user;
  std::string namespace_name;
};

/// A kubeconfig, or several merged: entries by name and the current context.
struct KubeConfig {
  std::map<std::string, ClusterEntry> clusters;
  std::map<std::string, UserEntry> users;
  std::map<std::string, ContextEntry> contexts;
  std::string current_context;
  /// The files that were read, in merge order.
  std::vector<std::string> files;
};

/// Parses one kubeconfig document; relative paths in it are taken relative to `base_dir`.
Result<KubeConfig> ParseKubeConfig(std::string_view text, std::string_view base_dir);

/// Merges `later` into `merged` as kubectl does: an entry name or current context that `merged`
/// already holds keeps its value.
void MergeKubeConfig(KubeConfig& merged, const KubeConfig& later);

/// The kubeconfig files to read: the entries of KUBECONFIG (separated by ":", empty ones and
/// repeats dropped), else `.kube/config` under the home directory.
std::vector<std::string> KubeConfigPaths(const Environment& env);

/// Reads and merges the given files in order. Files that do not exist are skipped; an unreadable
/// or malformed file is an error; no file at all is an error.
Result<KubeConfig> LoadKubeConfigFiles(const std::vector<std::string>& paths);

/// Reads the user's kubeconfig: the files of KubeConfigPaths, merged.
Result<KubeConfig> LoadKubeConfig(const Environment& env = ProcessEnvironment());

}  // namespace vn::kube
