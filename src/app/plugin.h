#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/host_metadata.h"
#include "config/plugin_context.h"
#include "ui/ui.h"

namespace vn::app {

/// A version as the host's metadata writes it.
struct VersionType {
  long long Major = 0, Minor = 0, Build = 0;
  std::string String() const;
};

/// One command namespace of the metadata.
struct Namespace {
  std::string ParentName;
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Description;
  std::string Stage;
  std::vector<std::string> NameAndAliases() const;
};

/// What the plug-in tells its host about itself.
struct PluginMetadata {
  std::string Name;
  std::vector<std::string> Aliases;
  VersionType Version;
  VersionType MinCliVersion;
  std::vector<Namespace> Namespaces;
  std::vector<metadata::Command> Commands;
  VersionType SDKVersion;
  bool DelegateBashCompletion = false;
  bool PrivateEndpointSupported = false;
  bool IsAccessFromVPC = false;
  std::vector<std::string> NameAndAliases() const;
};

/// The metadata as compact JSON: keys in field order, empty lists as null, "<", ">" and "&"
/// escaped, no line break at the end.
std::string MetadataJson(const PluginMetadata& metadata);


/// The text SendMetadata writes for `host` (GetCLIName) in plug-in locale `locale`, as the build
/// wrote it (tools/metadata/generate_metadata.cc runs SendMetadataText for each); empty when this
/// binary holds none (the generator itself, in-process tests).
std::string PrebuiltMetadata(std::string_view host, std::string_view locale);

/// The plug-in object: the terminal UI and the admin API address of this invocation.
class VarnisPlugin {
 public:
  /// The metadata for the host decided from the process arguments.
  PluginMetadata GetMetadata() const;
  /// Runs the command line (`args` without the program path) and returns the exit status.
  int Run(config::PluginContext& context, const std::vector<std::string>& args);

  std::unique_ptr<ui::UI> UI;
  std::string API;
};

/// The text SendMetadata writes for this process's host and the bound plug-in locale.
std::string SendMetadataText(const VarnisPlugin& plugin);

/// The host framework's start routine: answers "SendMetadata", else creates the host context
/// and runs the plug-in. `startup_host_config` is the host configuration file the environment
/// named before the entry redirected the configuration directory; its locale counts when the
/// plug-in home's names none. Returns the exit status.
int StartWithArgs(VarnisPlugin& plugin, const std::vector<std::string>& args,
                  const std::string& startup_host_config = "");

/// The process entry: `argv` with the program path first. Returns the exit status.
int Main(const std::vector<std::string>& argv);

}  // namespace vn::app
